#include "store/DbError.h"

#include <sqlite3.h>

#include <cerrno>

namespace zqb {

QString userMessage(const DbError& error)
{
    // A file system out of inodes refuses to create the journal with ENOSPC
    // although space is left: it is no matter of permissions.
    if ((error.code() == SQLITE_CANTOPEN || error.code() == SQLITE_IOERR) && error.systemErrno() == ENOSPC)
        return QStringLiteral("磁盘已满，不能再建立新文件，本次操作没有保存！请删除不用的文件后再试。");
    switch (error.code()) {
    case 0:
        return error.message();
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间已满，本次操作没有保存！请清理磁盘后再试。");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return QStringLiteral("数据文件或它所在的文件夹不能写入，本次操作没有保存！");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据文件正被其他程序使用，本次操作没有保存！请稍后再试。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件已损坏，本次操作没有保存！请用 数据恢复 恢复备份。");
    case SQLITE_IOERR:
        return QStringLiteral("读写数据文件出错，本次操作没有保存！");
    default:
        return QStringLiteral("数据库操作失败，本次操作没有保存！");
    }
}

} // namespace zqb
