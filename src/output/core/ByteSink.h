#pragma once
// The bytes of a file being written gather in one buffer and go to the device
// whenever the next piece would not fit. The buffer is kept, so writing costs
// no allocation. A writer asks for room, writes into it and hands back where
// it stopped.
#include <QIODevice>

#include <cstring>
#include <memory>

namespace output {

class ByteSink {
public:
    explicit ByteSink(QIODevice& device, qsizetype capacity = qsizetype(1) << 20)
        : device_(device), buffer_(new char[size_t(capacity)]), capacity_(capacity)
    {
    }

    // At least `size` bytes free at the end of what is gathered.
    char* room(qsizetype size)
    {
        if (used_ + size > capacity_) {
            flush();
            if (size > capacity_) {
                buffer_.reset(new char[size_t(size)]);
                capacity_ = size;
            }
        }
        return buffer_.get() + used_;
    }
    // What was written into the room, up to `end`, is kept.
    void done(const char* end) { used_ = end - buffer_.get(); }

    void put(const char* data, qsizetype size)
    {
        if (size <= 0)
            return; // an empty view may carry no data pointer at all
        char* at = room(size);
        std::memcpy(at, data, size_t(size));
        done(at + size);
    }

    // Sends what is gathered; false once any write has failed.
    bool flush()
    {
        if (ok_ && used_ > 0)
            ok_ = device_.write(buffer_.get(), used_) == used_;
        used_ = 0;
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    QIODevice& device_;
    std::unique_ptr<char[]> buffer_; // not cleared: every byte is written before it is sent
    qsizetype capacity_;
    qsizetype used_ = 0;
    bool ok_ = true;
};

} // namespace output
