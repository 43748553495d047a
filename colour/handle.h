// Ownership of the handles LittleCMS gives out: each is released once, by the
// function LittleCMS pairs with the call that made it.
#pragma once

namespace colour {

// Owns `handle` (which may be null, for a call that failed) and releases it
// with `release` when it goes.
template <typename Pointer, auto release> class Handle
{
public:
    explicit Handle(Pointer handle) : handle_(handle) {}
    ~Handle()
    {
        if (handle_ != nullptr)
            release(handle_);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    Pointer get() const { return handle_; }

private:
    Pointer handle_;
};

} // namespace colour
