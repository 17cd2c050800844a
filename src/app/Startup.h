#pragma once
// The start-up steps of the program that need no window: the program folder,
// the program files, the updater's leftovers, the installation row and the due-plan check.
#include "common/ProgramFiles.h"
#include "store/BookState.h"
#include "store/ProgramFolder.h"

#include <QString>
#include <QStringList>

namespace zqb {


// Where the program keeps its files. A portable installation keeps them in
// the folder of the program file. A packaged one (kPackagedMarker beside the
// program file) belongs to the system's package manager: its program folder
// is the user's data folder, <dataHome>/zhuqiaobao.
struct ProgramPlace {
    QString folder;
    bool packaged = false;
};
ProgramPlace locateProgramFolder(const QString& programDir, const QString& dataHome);

// The read-only files a packaged installation lays out the user's folder
// from: <prefix>/share/zhuqiaobao for a program file in <prefix>/lib/zhuqiaobao.
QString sharedDataFolder(const QString& programDir);

// Fills a packaged installation's program folder with what is missing:
// Data/db.zqk made by the installer step beside the program file, the
// reminder sound from the shared data, Backup and Update. Nothing that exists
// is replaced. Failures are left to the start-up, which reports a missing
// database file.
void fillUserFolder(const QString& folder, const QString& programDir);

// Whether the program files belong to the system's package manager, so the
// updater must not touch them. Set once by the program entry.
bool packagedInstall();
void setPackagedInstall(bool packaged);

// What a start says when another run holds the program folder: the updater
// holds the lock "Upgrade" beside Account's while it installs.
QString folderHeldText(const QString& programFolder);

// The program speaks Chinese whatever the system's language: dates, numbers
// and Qt's own dialogs and pop-ups (through Qt's translation, where it is
// installed). Called once the application object exists.
void useChineseLocale();

// Puts a new updater in place (Update/Update over Update) and deletes the
// leftovers of an upgrade. Failures are ignored: the next start tries again.
void tidyUpdaterLeftovers(const QString& programFolder);

// Reads theBT (edition word) and theB (automatic backup) of the SBase row
// with ID 1 into the state. Throws DbError.
void readSBase(BookState& state);

// Writes the edition word into theBT of the SBase row with ID 1, in one
// transaction. Throws DbError.
void saveEdition(BookState& state, const QString& edition);

// Whether the book has a plan not executed ("否") dated on or before the
// start-up date. False for an empty book name.
bool hasDuePlans(const QString& book, const QString& startDate);

// A screen less than 630 pixels high gets a maximised main window.
bool opensMaximised(int screenHeight);

// The first desktop calculator found on the search path, or empty.
QStringList calculatorCandidates();
QString findCalculator();

} // namespace zqb
