#pragma once
// Authentication schemes chosen by name when a server or proxy asks for
// credentials, and the basic scheme, the only one the program has.

#include "net/IdException.h"
#include "net/IdHeaderList.h"

#include <memory>
#include <string>
#include <string_view>

namespace orlent {

enum class TIdAuthWhatsNext { wnAskTheProgram, wnDoRequest, wnFail };

class TIdAuthentication {
public:
    TIdAuthentication();
    virtual ~TIdAuthentication() = default;
    TIdAuthentication(const TIdAuthentication&) = delete;
    TIdAuthentication& operator=(const TIdAuthentication&) = delete;

    virtual const char* ClassName() const { return "TIdAuthentication"; }
    // The value of the "Authorization" or "Proxy-Authorization" line.
    virtual std::string Authentication() = 0;
    virtual TIdAuthWhatsNext Next() = 0;
    virtual void Reset() { mCurrentStep = 0; }
    virtual int Steps() const = 0;
    virtual bool KeepAlive() const = 0;

    // Credentials are kept byte for byte: header values are trimmed and
    // folded when read back, which would alter passwords with blanks.
    std::string Username() const { return mUsername; }
    void SetUsername(std::string_view value) { mUsername = value; }
    std::string Password() const { return mPassword; }
    void SetPassword(std::string_view value) { mPassword = value; }

    // Parameters of the scheme, as "name: value" lines.
    TIdHeaderList& Params() { return mParams; }
    // The challenge values from the response, one per line.
    TIdHeaderList& AuthParams();
    void SetAuthParams(const TIdHeaderList& challenges);
    const std::string& Realm() const { return mRealm; }
    int CurrentStep() const { return mCurrentStep; }

protected:
    TIdHeaderList mParams;
    std::unique_ptr<TIdHeaderList> mAuthParams;
    std::string mRealm;
    int mCurrentStep = 0;

private:
    std::string mUsername, mPassword;
};

class TIdBasicAuthentication : public TIdAuthentication {
public:
    const char* ClassName() const override { return "TIdBasicAuthentication"; }
    std::string Authentication() override;
    TIdAuthWhatsNext Next() override;
    int Steps() const override { return 1; }
    bool KeepAlive() const override { return false; }
};

// A scheme's class: its name and how to make an object of it.
struct TIdAuthenticationClassInfo {
    const char* ClassName;
    std::unique_ptr<TIdAuthentication> (*Create)();
};
using TIdAuthenticationClass = const TIdAuthenticationClassInfo*;

extern const TIdAuthenticationClassInfo TIdBasicAuthenticationClass;

// Process-wide registry, names compared case-insensitively; "Basic" is
// present from the start. Throws EIdAlreadyRegisteredAuthenticationMethod.
void RegisterAuthenticationMethod(std::string_view methodName, TIdAuthenticationClass authClass);
void UnregisterAuthenticationMethod(std::string_view methodName);
// nullptr when no class is registered under that name.
TIdAuthenticationClass FindAuthClass(std::string_view authName);

// RFC 4648 standard alphabet, "=" padding, no line breaks.
std::string EncodeBase64(std::string_view bytes);

} // namespace orlent
