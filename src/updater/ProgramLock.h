#pragma once
// One updater per program folder, and no installation while Account runs
// from it: the folder locks Account itself takes.
#include "common/FolderLock.h"

namespace zqb::updater {

using ProgramLock = zqb::FolderLock;
using zqb::kAccountLock;
using zqb::kUpdaterLock;
using zqb::kUpgradeLock;
using zqb::lockFileNames;

} // namespace zqb::updater
