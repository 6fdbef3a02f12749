#pragma once
// Error classes of the HTTP client family. Each layer raises these with the
// fixed English messages of its own string table.

#include "base/SysUtils.h"

namespace orlent {

ORLENT_EXCEPTION_CLASS(EIdException, Exception);
// Raised when the peer closed the connection in an orderly way.
ORLENT_EXCEPTION_CLASS(EIdConnClosedGracefully, EIdException);
ORLENT_EXCEPTION_CLASS(EIdAlreadyConnected, EIdException);
ORLENT_EXCEPTION_CLASS(EIdNotConnected, EIdException);
ORLENT_EXCEPTION_CLASS(EIdReadTimeout, EIdException);
ORLENT_EXCEPTION_CLASS(EIdConnectTimeout, EIdException);
ORLENT_EXCEPTION_CLASS(EIdConnectException, EIdException);
ORLENT_EXCEPTION_CLASS(EIdReadLnMaxLineLengthExceeded, EIdException);
ORLENT_EXCEPTION_CLASS(EIdNotEnoughDataInBuffer, EIdException);
ORLENT_EXCEPTION_CLASS(EIdInvalidSocket, EIdException);
ORLENT_EXCEPTION_CLASS(EIdCouldNotBindSocket, EIdException);
ORLENT_EXCEPTION_CLASS(EIdCanNotBindPortInRange, EIdException);
ORLENT_EXCEPTION_CLASS(EIdInvalidPortRange, EIdException);
ORLENT_EXCEPTION_CLASS(EIdStackInitializationFailed, EIdException);
ORLENT_EXCEPTION_CLASS(EIdStackSetSizeExceeded, EIdException);
ORLENT_EXCEPTION_CLASS(EIdURIException, EIdException);
ORLENT_EXCEPTION_CLASS(EIdAlreadyRegisteredAuthenticationMethod, EIdException);

// A failed socket call: the platform error number travels with the message.
class EIdSocketError : public EIdException {
public:
    EIdSocketError(int lastError, const std::string& message) : EIdException(message), mLastError(lastError) {}
    int LastError() const noexcept { return mLastError; }
    const char* ClassName() const noexcept override { return "EIdSocketError"; }

private:
    int mLastError;
};

} // namespace orlent
