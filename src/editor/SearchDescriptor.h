#pragma once
// What makes one search window differ from its twins: plain data written once
// beside each archive's card descriptor.
namespace editor {

struct SearchDescriptor {
};

} // namespace editor
