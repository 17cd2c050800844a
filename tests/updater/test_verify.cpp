// The signature over the index and the key the installation names.
#include "UpdaterTestKit.h"
#include "updater/UpdaterSettings.h"
#include "updater/Verify.h"

#include <gtest/gtest.h>

using namespace zqb::updater;
using namespace zqb::updater::test;

// A signature counts for one exact run of bytes and one key, so the checks vary the key, the
// signer, the text and the signature one at a time.
TEST(Signature, OnlyTheExactBytesUnderTheRightKeyVerify)
{
    const KeyPair maker = KeyPair::make();
    const KeyPair other = KeyPair::make();
    const QByteArray index = "[File1]\r\nName=Account.zip\r\nDate=2024-05-01\r\n";
    const QByteArray signature = maker.sign(index);
    EXPECT_TRUE(verifyIndex(index, signature, maker.publicKey));
    // The signature may come as raw bytes or as base64 text with a line end after it.
    EXPECT_TRUE(verifyIndex(index, signature.toBase64() + "\n", maker.publicKey));
    EXPECT_FALSE(verifyIndex(index, signature, other.publicKey));
    // A well-formed signature by another maker fails as well.
    EXPECT_FALSE(verifyIndex(index, other.sign(index), maker.publicKey));
    QByteArray changed = index;
    // The text ends in "01\r\n", so the third byte from the end is the last digit of the date:
    // 2024-05-01 becomes 2024-05-02.
    changed[changed.size() - 3] = '2';
    EXPECT_FALSE(verifyIndex(changed, signature, maker.publicKey));
    // An extra line end adds no entry to the index but still breaks the signature, which covers
    // bytes and not their meaning.
    EXPECT_FALSE(verifyIndex(index + "\r\n", signature, maker.publicKey));
    EXPECT_FALSE(verifyIndex(index, QByteArray(), maker.publicKey));
    EXPECT_FALSE(verifyIndex(index, signature.left(63), maker.publicKey));
    EXPECT_FALSE(verifyIndex(index, "not base64 at all!", maker.publicKey));
    // An empty key verifies nothing. UpdaterSettings::load relies on this when it gives an empty
    // key for unusable key text.
    EXPECT_FALSE(verifyIndex(index, signature, QByteArray()));
}

TEST(Signature, HashOfAKnownText)
{
    EXPECT_EQ(sha256Hex("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(Settings, TheInstallationMayNameAnotherHostAndKey)
{
    Installation folder;
    // Loaded before setup is called, so these are the default key and host.
    const UpdaterSettings shipped = UpdaterSettings::load(folder.path());
    EXPECT_EQ(shipped.publicKey, decodePublicKey(kMakerPublicKey));
    EXPECT_EQ(shipped.publicKey.size(), 32);
    EXPECT_EQ(shipped.updateIndex(), QStringLiteral("https://zhuqiaobao.example/zqb/update/update.html"));

    const KeyPair key = KeyPair::make();
    // The host ends in a slash here, and the addresses below must still have a single slash before
    // "zqb".
    folder.setup(QStringLiteral("http://127.0.0.1:8080/"), key.publicBase64());
    const UpdaterSettings set = UpdaterSettings::load(folder.path());
    EXPECT_EQ(set.publicKey, key.publicKey);
    EXPECT_EQ(set.indexSignature(), QStringLiteral("http://127.0.0.1:8080/zqb/update/update.html.sig"));
    EXPECT_EQ(set.homePage(), QStringLiteral("http://127.0.0.1:8080/zqb/"));

    // A key that is set but is no key trusts nothing, rather than the default.
    folder.setup(QStringLiteral("https://m.example"), QStringLiteral("abc"));
    EXPECT_TRUE(UpdaterSettings::load(folder.path()).publicKey.isEmpty());
}
