#pragma once
// Only one Account runs on a program folder: the folder lock "Account".
#include "common/FolderLock.h"

namespace zqb {

using InstanceLock = FolderLock;

} // namespace zqb
