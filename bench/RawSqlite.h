#pragma once
// A thin layer over the sqlite3 C API for the generator and the raw
// baselines: statements are prepared once, reset after each use, and every
// engine error throws.
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zqb::bench {

class RawDb {
public:
    RawDb() = default;
    explicit RawDb(const std::string& file, int flags = SQLITE_OPEN_READWRITE)
    {
        if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw std::runtime_error("cannot open " + file + ": " + message);
        }
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    RawDb(RawDb&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}
    RawDb& operator=(RawDb&& other) noexcept
    {
        std::swap(m_db, other.m_db);
        return *this;
    }

    sqlite3* handle() const { return m_db; }
    explicit operator bool() const { return m_db != nullptr; }

    void exec(const char* sql) const
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : sqlite3_errmsg(m_db);
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sql);
        }
    }

private:
    sqlite3* m_db = nullptr;
};

// Text is bound without a copy: the caller keeps it alive until reset().
class Stmt {
public:
    Stmt(const RawDb& db, std::string_view sql) : m_db(db.handle())
    {
        if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in: " + std::string(sql));
    }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bindText(int index, std::string_view text)
    {
        check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
        return *this;
    }
    Stmt& bindDouble(int index, double value)
    {
        check(sqlite3_bind_double(m_stmt, index, value));
        return *this;
    }
    Stmt& bindInt(int index, sqlite3_int64 value)
    {
        check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }

    // true while a row is available.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_reset(m_stmt);
        throw std::runtime_error(message + " in: " + sqlite3_sql(m_stmt));
    }
    // Runs a statement that returns no rows and makes it ready again.
    void run()
    {
        while (step()) {
        }
        reset();
    }
    void reset() { sqlite3_reset(m_stmt); }

    // Reads every value of the current row the way a reader that keeps them
    // must (each by its own kind, a text's bytes touched): what a bare list
    // costs beyond stepping. Returns something of them, for DoNotOptimize.
    size_t readRow() const
    {
        size_t seen = 0;
        const int columns = sqlite3_column_count(m_stmt);
        for (int i = 0; i < columns; ++i)
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_INTEGER: seen += size_t(sqlite3_column_int64(m_stmt, i)); break;
            case SQLITE_FLOAT: seen += size_t(sqlite3_column_double(m_stmt, i)); break;
            case SQLITE_NULL: break;
            default: {
                const auto* text = static_cast<const unsigned char*>(sqlite3_column_text(m_stmt, i));
                const int bytes = sqlite3_column_bytes(m_stmt, i);
                seen += size_t(bytes) + (bytes > 0 ? text[bytes - 1] : 0);
            }
            }
        return seen;
    }

    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    double columnDouble(int column) const { return sqlite3_column_double(m_stmt, column); }
    sqlite3_int64 columnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string_view columnText(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                    : std::string_view();
    }

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in: " + sqlite3_sql(m_stmt));
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace zqb::bench
