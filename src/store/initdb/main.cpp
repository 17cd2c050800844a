// zqb-initdb <database file>: the installer step. Creates the empty database
// of a new installation from the schema; an existing file is never touched.
#include "schema_text.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zqb-initdb <Data/db.zqk>\n");
        return 2;
    }
    const std::filesystem::path target(argv[1]);
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) {
        std::printf("%s exists, left as it is\n", target.string().c_str());
        return 0;
    }
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);

    // Build beside the target and rename at the end, so a failed run never
    // leaves a half-made database that a later run would keep.
    const std::filesystem::path partial = target.string() + ".partial";
    std::filesystem::remove(partial, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(partial.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::fprintf(stderr, "cannot create %s: %s\n", partial.string().c_str(), sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    char* error = nullptr;
    if (sqlite3_exec(db, kSchemaText, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "schema failed: %s\n", error ? error : "?");
        sqlite3_free(error);
        sqlite3_close(db);
        std::filesystem::remove(partial, ec);
        return 1;
    }
    sqlite3_close(db);
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        std::fprintf(stderr, "cannot move database into place: %s\n", ec.message().c_str());
        return 1;
    }
    std::printf("created %s\n", target.string().c_str());
    return 0;
}
