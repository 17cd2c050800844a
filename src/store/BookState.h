#pragma once
#include <QString>

namespace zqb {

// The open-book state every window reads. Program-wide values are set at
// start-up; the book values by a successful login and cleared by closing it.
struct BookState {
    QString programFolder;
    QString startDate;                 // "yyyy-mm-dd", taken once at start-up
    QString version = QStringLiteral("5.3.0.6");
    QString edition;                   // SBase.theBT; an empty value is read as "电脑版"
    QString autoBackup;                // SBase.theB, "是" = on

    QString bookName;                  // empty while no book is open
    QString thePX;                     // pick-list sort code "1".."5"
    QString theJZPX;                   // record-list sort code "1".."4"

    // Default items from SMRX.
    QString FName, AName, IName, OName, TName, PName;
    // Display switches and start-up reminder switches from SMRX.
    bool D_I = false, D_O = false, D_C = false, D_B = false, D_D = false, D_T = false;
    bool TX_M = false, TX_T = false;

    bool bookOpen() const { return !bookName.isEmpty(); }
    bool autoBackupOn() const { return autoBackup == QStringLiteral("是"); }

    // Forgets the book and everything read with it.
    void clearBook()
    {
        bookName.clear();
        thePX.clear();
        theJZPX.clear();
        FName = AName = IName = OName = TName = PName = QString();
        D_I = D_O = D_C = D_B = D_D = D_T = TX_M = TX_T = false;
    }
};

} // namespace zqb
