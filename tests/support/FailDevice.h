#pragma once
// A device in memory that takes the first `capacity` bytes written to it and
// fails every write after them, as a full disc or a pulled stick does: the
// write that crosses the limit stores what fits and reports the short count,
// the next one reports an error. Writers handed one must pass the failure on.
#include <QBuffer>

namespace testing {

class FailDevice : public QBuffer {
public:
    explicit FailDevice(qint64 capacity) : capacity_(capacity) {}

    // True once a write was refused or cut short.
    bool failed() const { return failed_; }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    qint64 capacity_;
    bool failed_ = false;
};

} // namespace testing
