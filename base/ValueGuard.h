#pragma once
// TValueGuard: sets a variable for the length of a scope and gives it back
// its old value when the scope ends, by an exception too, so no path can
// leave the temporary value behind.

namespace orlent {

template <typename T>
class TValueGuard {
public:
    TValueGuard(T& target, T value) : mTarget(target), mSaved(target) { mTarget = value; }
    ~TValueGuard() { mTarget = mSaved; }
    TValueGuard(const TValueGuard&) = delete;
    TValueGuard& operator=(const TValueGuard&) = delete;

private:
    T& mTarget;
    T mSaved;
};

} // namespace orlent
