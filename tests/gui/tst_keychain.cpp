// The remembered-password store against a real Secret Service: the private
// keyring of tests/support/with-keyring.sh, never the user's own (the plain
// run skips). The unreachable store is covered by the seams test.
#include "app/ui/QtSeams.h"

#include <QTest>

using namespace zqb;

class TestKeychain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void remembersReplacesAndForgets()
    {
        if (!qEnvironmentVariableIsSet("ZQB_REQUIRE_KEYRING"))
            QSKIP("runs only against the private keyring of with-keyring.sh");
        QtSeams seams;
        const QString key = QStringLiteral("竹桥宝/我家账簿");
        QVERIFY2(seams.set(key, QStringLiteral("第一个@pw")), "the private keyring refused the password");
        QCOMPARE(seams.get(key), std::optional<QString>(QStringLiteral("第一个@pw")));
        QVERIFY(seams.set(key, QStringLiteral("second")));
        QCOMPARE(seams.get(key), std::optional<QString>(QStringLiteral("second")));
        // Another book's key is its own entry.
        QCOMPARE(seams.get(QStringLiteral("竹桥宝/另一个账簿")), std::optional<QString>());
        QVERIFY(seams.remove(key));
        QCOMPARE(seams.get(key), std::optional<QString>());
        QVERIFY(seams.remove(key)); // nothing stored is as good as removed
    }
};

QTEST_MAIN(TestKeychain)
#include "tst_keychain.moc"
