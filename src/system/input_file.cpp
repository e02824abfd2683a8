// The stream side of an input file: a buffer filled from the platform's file handle.
#include "system/input_file.h"

#include "system/input_file_platform.h"

namespace sys {

class InputFile::Buffer : public std::streambuf {
public:
    ~Buffer() override { close(); }

    bool open(const char* name, bool followLink) {
        close();
        handle_ = file::openRegular(name, followLink);
        setg(data_, data_, data_);
        return handle_ != file::kNoHandle;
    }
    void close() {
        if (handle_ != file::kNoHandle) file::close(handle_);
        handle_ = file::kNoHandle;
        setg(data_, data_, data_);
    }
    bool isOpen() const { return handle_ != file::kNoHandle; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (handle_ == file::kNoHandle) return traits_type::eof();
        const long got = file::read(handle_, data_, sizeof data_);
        // A read error ends the input, as the end of the file does.
        if (got <= 0) return traits_type::eof();
        setg(data_, data_, data_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    file::Handle handle_ = file::kNoHandle;
    char data_[1 << 16];
};

InputFile::InputFile() : buffer_(std::make_unique<Buffer>()), stream_(buffer_.get()) {}

InputFile::InputFile(const char* name, Links links) : InputFile() {
    open(name, links);
}

InputFile::~InputFile() = default;

bool InputFile::open(const char* name, Links links) {
    stream_.clear();
    return buffer_->open(name, links == Links::Follow);
}

bool InputFile::isOpen() const {
    return buffer_->isOpen();
}

}  // namespace sys
