#include "TestDb.h"

#include <gtest/gtest.h>

using namespace zqb;
using zqb::test::TestDb;

TEST(Schema, HasEveryTableAndTheInstallationRows)
{
    TestDb db;
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")),
              QStringList{QStringLiteral("28")});
}
