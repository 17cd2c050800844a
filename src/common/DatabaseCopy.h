#pragma once
// A consistent copy of a database's committed state into a new file, page by
// page through the engine's backup API, never a raw copy of a file that may
// be open for writing. Both programs back up the data file with it.
#include <QString>

#include <functional>

struct sqlite3;

namespace zqb {

// Copies source into target (an empty or missing file); with tick, in steps
// with a tick after each. False when the copy did not complete.
bool copyDatabase(sqlite3* source, const QString& target, const std::function<void()>& tick = {});

} // namespace zqb
