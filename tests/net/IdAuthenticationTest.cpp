#include "net/IdAuthentication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orlent {
namespace {

TEST(IdAuthenticationTest, EncodesBase64AsRfc4648)
{
    const struct {
        std::string in;
        const char* out;
    } cases[] = {{"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                 {std::string("\xFF\xFE\x00", 3), "//4A"}};
    for (const auto& c : cases)
        EXPECT_EQ(EncodeBase64(c.in), c.out);
}

TEST(IdAuthenticationTest, BasicTextIsNameColonPassword)
{
    const struct {
        const char* user;
        const char* password;
        const char* text;
    } cases[] = {
        {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"user", "", "Basic dXNlcjo="},
        {"", "", "Basic Og=="},
        {" a ", " b ", "Basic IGEgOiBiIA=="},
        {"\xD5\xC5\xC8\xFD", "pw", "Basic 1cXI/Tpwdw=="},  // GBK bytes go out as they are
    };
    for (const auto& c : cases) {
        TIdBasicAuthentication auth;
        auth.SetUsername(c.user);
        auth.SetPassword(c.password);
        EXPECT_EQ(auth.Username(), c.user);
        EXPECT_EQ(auth.Password(), c.password);
        EXPECT_EQ(auth.Authentication(), c.text) << c.user;
    }
}

TEST(IdAuthenticationTest, NextStepReadsTheRealm)
{
    TIdBasicAuthentication auth;
    TIdHeaderList challenges;
    challenges.Add("Digest realm=\"other\"");
    challenges.Add("Basic realm=\"Orlent area\", charset=\"UTF-8\"");
    auth.SetAuthParams(challenges);
    EXPECT_EQ(auth.Next(), TIdAuthWhatsNext::wnAskTheProgram);
    EXPECT_EQ(auth.Realm(), "Orlent area");
    EXPECT_EQ(auth.Params().Values("charset"), "\"UTF-8\"");

    auth.SetUsername("me");
    EXPECT_EQ(auth.Next(), TIdAuthWhatsNext::wnDoRequest);
    EXPECT_EQ(auth.Steps(), 1);
    EXPECT_FALSE(auth.KeepAlive());
    auth.Reset();
    EXPECT_EQ(auth.CurrentStep(), 0);

    TIdBasicAuthentication bare;
    EXPECT_EQ(bare.Next(), TIdAuthWhatsNext::wnAskTheProgram);
    EXPECT_EQ(bare.Realm(), "");
}

class TIdTestAuthentication : public TIdBasicAuthentication {
public:
    const char* ClassName() const override { return "TIdTestAuthentication"; }
};

const TIdAuthenticationClassInfo TestClass = {
    "TIdTestAuthentication", [] { return std::unique_ptr<TIdAuthentication>(new TIdTestAuthentication); }};

TEST(IdAuthenticationTest, RegistryFindsSchemesByNameInAnyCase)
{
    ASSERT_EQ(FindAuthClass("basic"), &TIdBasicAuthenticationClass);
    EXPECT_STREQ(FindAuthClass("BASIC")->Create()->ClassName(), "TIdBasicAuthentication");
    EXPECT_EQ(FindAuthClass("Digest"), nullptr);

    try {
        RegisterAuthenticationMethod("bAsIc", &TestClass);
        ADD_FAILURE() << "registered twice";
    } catch (const EIdAlreadyRegisteredAuthenticationMethod& e) {
        EXPECT_EQ(e.Message(), "This authentication method is already registered with class name "
                               "TIdBasicAuthentication.");
    }

    RegisterAuthenticationMethod("Test", &TestClass);
    EXPECT_EQ(FindAuthClass("TEST"), &TestClass);
    EXPECT_STREQ(FindAuthClass("test")->Create()->ClassName(), "TIdTestAuthentication");
    UnregisterAuthenticationMethod("test");
    EXPECT_EQ(FindAuthClass("Test"), nullptr);
    EXPECT_EQ(FindAuthClass("Basic"), &TIdBasicAuthenticationClass);
}

} // namespace
} // namespace orlent
