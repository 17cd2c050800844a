#pragma once
#include <QString>

namespace zqb {

// The six default items and eight switches of a book (its SMRX row).
struct DefaultItems {
    QString FName, AName, IName, OName, TName, PName;
    bool D_I = false, D_O = false, D_C = false, D_B = false, D_D = false, D_T = false;
    bool TX_M = false, TX_T = false;
};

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

    void setDefaults(const DefaultItems& d)
    {
        FName = d.FName;
        AName = d.AName;
        IName = d.IName;
        OName = d.OName;
        TName = d.TName;
        PName = d.PName;
        D_I = d.D_I;
        D_O = d.D_O;
        D_C = d.D_C;
        D_B = d.D_B;
        D_D = d.D_D;
        D_T = d.D_T;
        TX_M = d.TX_M;
        TX_T = d.TX_T;
    }

    // Forgets the book and everything read with it.
    void clearBook()
    {
        bookName.clear();
        thePX.clear();
        theJZPX.clear();
        setDefaults({});
    }
};

} // namespace zqb
