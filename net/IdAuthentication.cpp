/*
 * Authentication schemes registered by name, plus the basic scheme. There is one registry, built
 * on first use and locked by its mutex. It starts with "Basic", and registering, unregistering and
 * lookup all compare names case-insensitively. The basic scheme reads the server's challenge in
 * Next, which fills its parameters and realm. Authentication then encodes the credentials with
 * EncodeBase64.
 */
#include "net/IdAuthentication.h"

#include "net/IdTextUtils.h"

#include <mutex>
#include <utility>
#include <vector>

namespace orlent {
namespace {

constexpr const char* SAuthMethodAlreadyRegistered =
    "This authentication method is already registered with class name %s.";
constexpr std::string_view BasicScheme = "Basic";
constexpr std::string_view ParamItemSeparator = ", ";
constexpr const char* Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::unique_ptr<TIdAuthentication> CreateBasic()
{
    return std::make_unique<TIdBasicAuthentication>();
}

struct Registry {
    std::mutex lock;
    std::vector<std::pair<std::string, TIdAuthenticationClass>> entries{{"Basic", &TIdBasicAuthenticationClass}};
};

// Built on first use so that registrations from other units' start-up code
// never run before it exists.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

const TIdAuthenticationClassInfo TIdBasicAuthenticationClass = {"TIdBasicAuthentication", &CreateBasic};

TIdAuthentication::TIdAuthentication()
{
    // Parameters are looked up by name only; one line per parameter.
    mParams.FoldLines = false;
}

TIdHeaderList& TIdAuthentication::AuthParams()
{
    // The list is created on first use, so a scheme that never receives a challenge holds no list.
    if (!mAuthParams)
        mAuthParams = std::make_unique<TIdHeaderList>();
    return *mAuthParams;
}

void TIdAuthentication::SetAuthParams(const TIdHeaderList& challenges)
{
    TIdHeaderList& own = AuthParams();
    // The new challenges replace what was held before; they are not merged with it.
    own.Clear();
    for (const auto& line : challenges.Lines())
        own.Add(line);
}

std::string TIdBasicAuthentication::Authentication()
{
    // For user "a" and password "b", the text "a:b" encodes to "YTpi", giving "Basic YTpi".
    return std::string(BasicScheme) + " " + EncodeBase64(Username() + ":" + Password());
}

TIdAuthWhatsNext TIdBasicAuthentication::Next()
{
    std::string challenge;
    for (const auto& line : AuthParams().Lines())
        if (line.compare(0, BasicScheme.size(), BasicScheme) == 0) {
            const size_t blank = line.find(' ');
            challenge = blank == std::string::npos ? std::string() : line.substr(blank + 1);
            break;
        }
    // Items are split at ", " until Fetch has emptied challenge. In each item the first "="
    // becomes the list's name-value separator, so the item can then be found by name.
    while (!challenge.empty()) {
        std::string item = Fetch(challenge, ParamItemSeparator, SystemCodePage());
        const size_t equals = item.find('=');
        if (equals != std::string::npos)
            item.replace(equals, 1, mParams.NameValueSeparator);
        mParams.Add(item);
    }
    const std::string realm = mParams.Values("realm");
    // The first and last characters are dropped to remove the quotes, so "\"Files\"" gives Files.
    // A value shorter than two characters gives an empty realm.
    mRealm = realm.size() >= 2 ? realm.substr(1, realm.size() - 2) : std::string();
    return Username().empty() ? TIdAuthWhatsNext::wnAskTheProgram : TIdAuthWhatsNext::wnDoRequest;
}

void RegisterAuthenticationMethod(std::string_view methodName, TIdAuthenticationClass authClass)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // The error message names the class that already holds the name.
    for (const auto& entry : registry.entries)
        if (SameText(entry.first, methodName))
            throw EIdAlreadyRegisteredAuthenticationMethod(
                FormatMessageText(SAuthMethodAlreadyRegistered, entry.second->ClassName));
    registry.entries.emplace_back(std::string(methodName), authClass);
}

void UnregisterAuthenticationMethod(std::string_view methodName)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Every entry with that name is removed. An unknown name changes nothing.
    std::erase_if(registry.entries, [&](const auto& entry) { return SameText(entry.first, methodName); });
}

TIdAuthenticationClass FindAuthClass(std::string_view authName)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const auto& entry : registry.entries)
        if (SameText(entry.first, authName))
            return entry.second;
    return nullptr;
}

std::string EncodeBase64(std::string_view bytes)
{
    std::string out;
    // The reserved size is exact: each started group of three bytes gives four characters, so 5
    // bytes give 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The last group may hold only one or two bytes. The missing bytes count as zero, only
        // count + 1 characters are kept, and the rest become "=". For example, "a" gives "YQ==".
        const size_t count = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k)
            out += k <= count ? Base64Alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

} // namespace orlent
