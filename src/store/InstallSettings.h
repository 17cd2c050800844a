#pragma once
#include <QString>

namespace zqb {

// Settings of the installation, kept in Data/setup.ini of the program folder:
// the maker's web host (every web address is host + a fixed path). A missing
// file or key means the shipped default.
struct InstallSettings {
    QString webHost = QStringLiteral("https://zhuqiaobao.example");

    static InstallSettings load(const QString& programFolder);

    QString helpPage() const { return webHost + QStringLiteral("/help/zqbyhsc.htm"); }
    QString homePage() const { return webHost + QStringLiteral("/zqb/"); }
    // The one address of every export's and print's footer.
    QString footerAddress() const { return homePage(); }
    QString downloadAddress() const { return webHost + QStringLiteral("/zqb/update/update.zip"); }
    QString openBookPage() const { return webHost + QStringLiteral("/zqb/SoftIndex_zqb.html"); }
    QString updateIndex() const { return webHost + QStringLiteral("/zqb/update/update.html"); }
};

} // namespace zqb
