/*
 * Writes a new book into the database, either with the built-in category lists (createBook) or
 * with six lists that are each copied from a book, filled from the defaults or left empty
 * (createCopiedBook). Both return a refusal before anything is written. Then one transaction
 * inserts the SBook row, the chosen lists and one SMRX settings row, so a failure halfway leaves
 * no partial book. The inserting helpers open no transaction of their own and count on the
 * caller's. Only createBook changes the BookState, and only after the commit.
 */
#include "books/NewBook.h"

#include "books/BookAdmin.h"
#include "books/PasswordVerifier.h"
#include "store/Database.h"
#include "store/IMCode.h"

namespace zqb {
namespace {

const QString kEnabled = QStringLiteral("启用");

// The column text goes unchanged into both the INSERT and the SELECT of copyList, so the two sides
// cannot drift apart.
struct ListTable {
    const char* table;
    const char* columns; // every copied column but BName
};

// Copied columns of each list, in CopyGroup order.
constexpr std::array<ListTable, kCopyGroupCount> kCopyTables { {
    { "InD", "IName, thePY, Remark, theState, theCount" },
    { "OutD", "OName, thePY, Remark, theState, theCount, theMC" },
    { "TD", "TName, thePY, Remark, theState, theCount" },
    { "SFamily", "FName, thePY, Remark, theGX, BirDate" },
    { "SAccount", "AName, thePY, AMoney, Remark, theState, theCount, theType, FName" },
    { "PD", "PName, thePY, Remark, theState, theCount" },
} };

// Links the six copy groups to the three lists that have defaults. Family, Account and P give
// nullopt, which createCopiedBook takes as nothing to insert.
std::optional<DefaultList> defaultListOf(CopyGroup group)
{
    switch (group) {
    case CopyGroup::In:
        return DefaultList::In;
    case CopyGroup::Out:
        return DefaultList::Out;
    case CopyGroup::TZ:
        return DefaultList::TZ;
    default:
        return std::nullopt;
    }
}

void copyList(CopyGroup group, const QString& fromBook, const QString& book)
{
    // The enum value is the index, so the rows of kCopyTables must stay in the order of CopyGroup:
    // Account is 4 and picks SAccount. With two rows swapped, a choice would copy the wrong table.
    const ListTable& t = kCopyTables[static_cast<int>(group)];
    const QString table = QString::fromLatin1(t.table);
    const QString columns = QString::fromLatin1(t.columns);
    // Copied accounts keep their balance and get no journal line.
    Database::exec(QStringLiteral("INSERT INTO %1 (%2, BName) SELECT %2, ? FROM %1 WHERE BName = ? ORDER BY ID")
                       .arg(table, columns),
        { book, fromBook });
}

// The input still holds the name as typed, so it is trimmed here as well; it must equal the BName
// the callers give to the book's other rows. The fixed thePX and theJZPX are what loadBookState
// reads back at login.
void insertBookRow(const NewBookInput& input, const QString& startDate)
{
    // An empty password gets a verifier too: the column never holds a password.
    Database::exec(QStringLiteral("INSERT INTO SBook (BName, BPass, BDate, Remark, thePX, theJZPX) "
                                  "VALUES (?, ?, ?, ?, 5, 3)"),
        { input.name.trimmed(), makeVerifier(input.password), startDate, input.remark });
}

// A new book needs exactly one such row, because readDefaultItems gives nullopt for none or two.
// Login's mySaveMRX inserts only when the row is missing, so the TX_M value set here survives it.
void insertSettingsRow(const QString& book)
{
    // TX_M yes (-1): due plans sound at start-up.
    Database::exec(QStringLiteral("INSERT INTO SMRX (BName, BPassKG, BPass, FName, AName, IName, OName, TName, PName, "
                                  "D_I, D_O, D_C, D_B, D_D, D_T, TX_M, TX_T) "
                                  "VALUES (?, 0, '', '', '', '', '', '', '', 0, 0, 0, 0, 0, 0, -1, 0)"),
        { book });
}

} // namespace

// Built once on first use and returned by reference, so insertDefaultList can keep a pointer to
// it. The order here is the order of the inserted rows.
const QStringList& defaultInTypes()
{
    static const QStringList names {
        QStringLiteral("工资"),
        QStringLiteral("奖金"),
        QStringLiteral("补助津贴"),
        QStringLiteral("中奖奖金"),
        QStringLiteral("稿费版税收入"),
        QStringLiteral("赡养费"),
        QStringLiteral("亲属赠予金"),
        QStringLiteral("经营所得"),
        QStringLiteral("分红"),
        QStringLiteral("利息收入"),
        QStringLiteral("出卖实物财产"),
        QStringLiteral("租赁所得"),
        QStringLiteral("其他收入"),
        QStringLiteral("网银"),
    };
    return names;
}

const QStringList& defaultOutTypes()
{
    static const QStringList names {
        QStringLiteral("食品"),
        QStringLiteral("水费"),
        QStringLiteral("电费"),
        QStringLiteral("煤气费"),
        QStringLiteral("烟酒饮料"),
        QStringLiteral("衣服"),
        QStringLiteral("鞋帽"),
        QStringLiteral("日常用品"),
        QStringLiteral("房租"),
        QStringLiteral("其他日常杂项"),
        QStringLiteral("医疗药品费"),
        QStringLiteral("保健费"),
        QStringLiteral("电话费"),
        QStringLiteral("手机费"),
        QStringLiteral("上网费"),
        QStringLiteral("邮寄费"),
        QStringLiteral("学杂费"),
        QStringLiteral("培训费"),
        QStringLiteral("书籍及音像"),
        QStringLiteral("订阅报章杂志"),
        QStringLiteral("外出就餐"),
        QStringLiteral("旅游度假"),
        QStringLiteral("娱乐费"),
        QStringLiteral("公共汽车费"),
        QStringLiteral("汽油费"),
        QStringLiteral("养路费"),
        QStringLiteral("年检费"),
        QStringLiteral("汽车维护费"),
        QStringLiteral("停车过路费"),
        QStringLiteral("房屋维修"),
        QStringLiteral("电器维修"),
        QStringLiteral("家具维修"),
        QStringLiteral("赡养费"),
        QStringLiteral("抚养费"),
        QStringLiteral("慈善捐款"),
        QStringLiteral("礼品礼金"),
        QStringLiteral("福利彩票"),
        QStringLiteral("购买家电"),
        QStringLiteral("购买家具"),
        QStringLiteral("购买数码产品"),
        QStringLiteral("购买通讯产品"),
        QStringLiteral("购买收藏品"),
        QStringLiteral("赎回典当物品"),
        QStringLiteral("利息支出"),
        QStringLiteral("交纳保费"),
        QStringLiteral("按揭还款"),
        QStringLiteral("额外付款"),
        QStringLiteral("银行手续费"),
        QStringLiteral("其他支出"),
        QStringLiteral("网银"),
    };
    return names;
}

const QStringList& defaultTZTypes()
{
    static const QStringList names {
        QStringLiteral("股票"),
        QStringLiteral("基金"),
        QStringLiteral("国债"),
        QStringLiteral("保险"),
        QStringLiteral("房产"),
        QStringLiteral("外汇"),
        QStringLiteral("期货"),
        QStringLiteral("贵金属"),
        QStringLiteral("其他投资"),
    };
    return names;
}

// Starts from the statement for In and swaps what differs: Out has the extra column theMC and
// needs one more 0 in each row, while TD has the same layout as InD and keeps its row text.
void insertDefaultList(DefaultList list, const QString& book)
{
    const QStringList* names = &defaultInTypes();
    QString head = QStringLiteral("INSERT INTO InD (IName, thePY, BName, Remark, theState, theCount) VALUES ");
    QString row = QStringLiteral("(?, ?, ?, '', ?, 0)");
    if (list == DefaultList::Out) {
        names = &defaultOutTypes();
        head = QStringLiteral("INSERT INTO OutD (OName, thePY, BName, Remark, theState, theCount, theMC) VALUES ");
        row = QStringLiteral("(?, ?, ?, '', ?, 0, 0)");
    } else if (list == DefaultList::TZ) {
        names = &defaultTZTypes();
        head = QStringLiteral("INSERT INTO TD (TName, thePY, BName, Remark, theState, theCount) VALUES ");
    }
    // One statement for the whole list; the rows keep the order of the list.
    QStringList rows;
    QVariantList values;
    // Each row text has four placeholders, and the four values must follow in their order: name,
    // RetPY result, book, state. The 14 names for In thus give 14 rows and 56 bound values.
    for (const QString& name : *names) {
        rows << row;
        values << name << RetPY(name) << book << kEnabled;
    }
    Database::exec(head + rows.join(QStringLiteral(", ")), values);
}

int bookCount()
{
    return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM SBook")).toInt();
}

// With no book the name stays bare; with 3 books it becomes 我家账簿3. It is only a proposal:
// checkNewBook decides whether the name is free.
QString proposedBookName(int count)
{
    const QString base = QStringLiteral("我家账簿");
    return count > 0 ? base + QString::number(count) : base;
}

// The first failed check wins, and the database is asked only when the others have passed. The
// name is judged trimmed, as it will be stored, but blanks in a password count.
std::optional<NewBookRefusal> checkNewBook(const NewBookInput& input)
{
    // Two empty boxes are equal: a book may have an empty password.
    if (input.password != input.confirm)
        return NewBookRefusal { QStringLiteral("新密码与确认密码不一致！"), Field::Password };
    if (passwordTooLong(input.password))
        return NewBookRefusal { QStringLiteral("密码 长度不能大于20！"), Field::Password };
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return NewBookRefusal { QStringLiteral("账簿名称 不能为空！"), Field::Name };
    if (bookExists(name))
        return NewBookRefusal { QStringLiteral("账簿名称 重复，请重新录入！"), Field::Name };
    return std::nullopt;
}

std::optional<NewBookRefusal> createBook(const WizardBookInput& input, BookState& state)
{
    if (auto refusal = checkNewBook(input))
        return refusal;
    const QString book = input.name.trimmed();
    // Until the commit the state is only read, so a DbError on the way leaves it as it was.
    Transaction transaction;
    insertBookRow(input, state.startDate);
    if (input.defaultIn)
        insertDefaultList(DefaultList::In, book);
    if (input.defaultOut)
        insertDefaultList(DefaultList::Out, book);
    if (input.defaultTZ)
        insertDefaultList(DefaultList::TZ, book);
    insertSettingsRow(book);
    transaction.commit();
    // The wizard's members and accounts belong to the new book.
    state.clearBook();
    state.bookName = book;
    return std::nullopt;
}

std::optional<CopyBookRefusal> createCopiedBook(const CopyBookInput& input, const QString& startDate)
{
    if (auto refusal = checkNewBook(input))
        return CopyBookRefusal { *refusal };
    // Stops at the first group that lacks a source book: with none picked for Account the refusal
    // carries group 4. A refusal from checkNewBook keeps group at -1.
    for (int i = 0; i < kCopyGroupCount; ++i) {
        const ListChoice& choice = input.lists[static_cast<size_t>(i)];
        if (choice.source == ListSource::Book && choice.fromBook.isEmpty()) {
            CopyBookRefusal refusal { { QStringLiteral("请选择 账簿名称！"), Field::CopySource } };
            refusal.group = i;
            return refusal;
        }
    }
    const QString book = input.name.trimmed();
    Transaction transaction;
    insertBookRow(input, startDate);
    for (int i = 0; i < kCopyGroupCount; ++i) {
        const auto group = static_cast<CopyGroup>(i);
        const ListChoice& choice = input.lists[static_cast<size_t>(i)];
        // An Empty choice matches neither branch and writes nothing. A source book without rows in
        // this table copies nothing, which is no error.
        if (choice.source == ListSource::Book) {
            copyList(group, choice.fromBook, book);
        } else if (choice.source == ListSource::Default) {
            if (std::optional<DefaultList> list = defaultListOf(group))
                insertDefaultList(*list, book);
        }
    }
    insertSettingsRow(book);
    transaction.commit();
    return std::nullopt;
}

} // namespace zqb
