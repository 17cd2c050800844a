// .xls files of the Excel 97 format and later (BIFF8): the compound file's
// Workbook stream, then its records. Every offset and length is checked
// against the bytes really there, a chain of sectors is followed at most once
// through each sector, and the sizes a file declares (its DIMENSIONS, its
// string count) are never trusted for memory: the grid holds only the cells
// the file lists.
#include "import/SheetReaderGrid.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <vector>

namespace zqb::sheet {

namespace {

// Subtracting instead of adding keeps a huge offset from overflowing the comparison. The result is
// a view and holds only as long as the bytes behind it.
QByteArrayView bytesAt(QByteArrayView data, qint64 at, qint64 n)
{
    if (at < 0 || n < 0 || at > data.size() || n > data.size() - at)
        throw Damaged();
    return data.sliced(qsizetype(at), qsizetype(n));
}

quint16 u16(QByteArrayView data, qint64 at)
{
    return qFromLittleEndian<quint16>(bytesAt(data, at, 2).data());
}

quint32 u32(QByteArrayView data, qint64 at)
{
    return qFromLittleEndian<quint32>(bytesAt(data, at, 4).data());
}

double f64(QByteArrayView data, qint64 at)
{
    return std::bit_cast<double>(qFromLittleEndian<quint64>(bytesAt(data, at, 8).data()));
}

// ---- The compound file

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// Opens the container an .xls file is made of and hands out its streams by name. The constructor
// reads the header, the numbers of the table's sectors, the table and the directory in this order,
// since each step needs the one before. For a sector, m_fat gives the number of the next one, and
// chain() follows these links. Sector n begins at (n + 1) times the sector size, as the header
// takes the first place.
class Compound {
public:
    explicit Compound(QByteArray file)
        : m_file(std::move(file))
    {
        static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        // The header fields read below, the 109 table entries included, end at byte 512, so this
        // length covers them.
        if (m_file.size() < 512 || std::memcmp(m_file.constData(), signature, 8) != 0)
            throw Damaged();
        const quint16 shift = u16(m_file, 0x1E);
        if ((shift != 9 && shift != 12) || u16(m_file, 0x20) != 6)
            throw Damaged();
        m_sector = qint64(1) << shift;
        // The header's place is taken off and a last sector cut short still counts: 2000 bytes in
        // sectors of 512 give 4 - 1 = 3, the last with 464 bytes.
        m_sectors = std::max<qint64>(0, (m_file.size() + m_sector - 1) / m_sector - 1);
        const quint32 fatSectors = u32(m_file, 0x2C);
        // Bounds the lists below by the real size of the file before anything is gathered.
        if (fatSectors > m_sectors)
            throw Damaged();

        // The sectors of the allocation table: 109 in the header, the rest in a chain.
        std::vector<quint32> fatIds;
        for (int i = 0; i < 109 && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(u32(m_file, 0x4C + 4 * i));
        std::vector<bool> seen(size_t(m_sectors), false);
        // The last four bytes of a sector link to the next. The loop ends when enough numbers are
        // gathered; a chain that stops early yields a number that sector() refuses.
        for (quint32 s = u32(m_file, 0x44); fatIds.size() < fatSectors;) {
            const QByteArrayView data = sector(s, seen);
            for (qint64 i = 0; i + 1 < m_sector / 4 && fatIds.size() < fatSectors; ++i)
                fatIds.push_back(u32(data, 4 * i));
            s = u32(data, m_sector - 4);
        }
        // Starts afresh for the table's own sectors. One listed twice is damage, so the table
        // cannot outgrow the file.
        std::fill(seen.begin(), seen.end(), false);
        for (quint32 id : fatIds) {
            const QByteArrayView data = sector(id, seen);
            for (qint64 i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(u32(data, 4 * i));
        }

        const QByteArray directory = chain(m_fat, u32(m_file, 0x30), -1, m_sector, {});
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const QByteArrayView entry = bytesAt(directory, at, 128);
            // The length counts bytes with the closing zero: 18 bytes are 9 units and so 8
            // characters, as in Workbook. A length above the 64 bytes of the field is cut to it,
            // and 0 gives an empty name.
            const quint16 nameBytes = std::min<quint16>(u16(entry, 64), 64);
            Entry e;
            e.name
                = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.data()), std::max(0, nameBytes / 2 - 1));
            e.type = quint8(entry[66]);
            e.start = u32(entry, 116);
            e.size = u32(entry, 120);
            // With 4096-byte sectors the size has a high half, and anything in it means 4 GB or
            // more. With 512-byte sectors that half is not looked at.
            if (shift == 12 && u32(entry, 124) != 0)
                throw TooBig();
            m_entries.push_back(e);
        }
        // stream() takes the first entry as the root, whose stream holds the small ones.
        if (m_entries.empty() || m_entries.front().type != 5)
            throw Damaged();
        m_cutoff = u32(m_file, 0x38);
        m_miniFatStart = u32(m_file, 0x3C);
    }

    // The bytes of the stream of that name; nullopt when there is none.
    std::optional<QByteArray> stream(const QString& name) const
    {
        for (const Entry& e : m_entries) {
            if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // Streams from the cutoff up have sectors of their own. Smaller ones go by a second
            // table that counts 64-byte pieces, so piece 10 lies at byte 640 of the root's stream.
            if (e.size >= m_cutoff)
                return chain(m_fat, e.start, e.size, m_sector, {});
            // Small streams live in 64-byte pieces of the root's own stream.
            const Entry& root = m_entries.front();
            const QByteArray mini = chain(m_fat, root.start, root.size, m_sector, {});
            const QByteArray miniFatBytes = chain(m_fat, m_miniFatStart, -1, m_sector, {});
            std::vector<quint32> miniFat;
            for (qint64 i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                miniFat.push_back(u32(miniFatBytes, i));
            return chain(miniFat, e.start, e.size, 64, mini);
        }
        return std::nullopt;
    }

private:
    struct Entry {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        quint32 size = 0;
    };
    QByteArray m_file;
    qint64 m_sector = 512;
    qint64 m_sectors = 0;
    quint32 m_cutoff = 4096;
    quint32 m_miniFatStart = kEndOfChain;
    std::vector<quint32> m_fat;
    std::vector<Entry> m_entries;

    QByteArrayView sectorBytes(quint32 id) const
    {
        if (id >= m_sectors)
            throw Damaged();
        const qint64 at = (qint64(id) + 1) * m_sector;
        return bytesAt(m_file, at, std::min(m_sector, m_file.size() - at));
    }
    QByteArrayView sector(quint32 id, std::vector<bool>& seen) const
    {
        // The flags last for a whole walk, so meeting a sector again means a loop or an overlap.
        if (id >= m_sectors || seen[id])
            throw Damaged();
        seen[id] = true;
        return sectorBytes(id);
    }

    // The pieces of a chain, joined and cut to size (the whole chain when
    // size < 0); pieces come from the file or, for the small streams, from pool.
    QByteArray chain(
        const std::vector<quint32>& table, quint32 start, qint64 size, qint64 piece, QByteArrayView pool) const
    {
        QByteArray out;
        // A chain may visit a table entry once, so a loop ends as damage and the output stays
        // within the table's size times the piece size.
        std::vector<bool> seen(table.size(), false);
        // With a size given, the walk stops once enough bytes are in, even if the chain goes on. A
        // stream of 1000 bytes takes two sectors of 512, and the last 24 bytes are cut off below.
        for (quint32 id = start; id != kEndOfChain && (size < 0 || out.size() < size);) {
            if (id >= table.size() || seen[id])
                throw Damaged();
            seen[id] = true;
            if (pool.isNull()) {
                out += sectorBytes(id);
            } else {
                out += bytesAt(pool, qint64(id) * piece, piece);
            }
            id = table[id];
        }
        if (size >= 0) {
            // A chain shorter than the declared size is refused, not filled up.
            if (out.size() < size)
                throw Damaged();
            out.truncate(qsizetype(size));
        }
        return out;
    }
};

// ---- Records and their strings

struct Record {
    quint16 type = 0;
    QByteArrayView data;
    std::vector<QByteArrayView> continues; // CONTINUE records after it
};

// Walks the records in file order: a two-byte type, a two-byte length, then the data. The records
// hold views into the stream, which must outlive them.
class Records {
public:
    Records(QByteArrayView stream, qint64 at)
        : m_stream(stream)
        , m_at(at)
    {
    }

    Record next()
    {
        Record r = one();
        while (m_at + 4 <= m_stream.size() && u16(m_stream, m_at) == 0x003C)
            r.continues.push_back(one().data);
        return r;
    }
    // Fewer than four bytes cannot hold a record's head and count as the end. A head whose data
    // runs past the end throws in one().
    bool atEnd() const { return m_at + 4 > m_stream.size(); }

private:
    QByteArrayView m_stream;
    qint64 m_at;

    Record one()
    {
        Record r;
        r.type = u16(m_stream, m_at);
        const quint16 length = u16(m_stream, m_at + 2);
        r.data = bytesAt(m_stream, m_at + 4, length);
        m_at += 4 + length;
        return r;
    }
};

// A record's bytes and its continuations read as one, except that the
// characters of a string carry on in a CONTINUE after a fresh flags byte.
class Pieces {
public:
    // The fixed fields to skip lie in the first record; one too short for them is damaged.
    Pieces(const Record& r, qint64 skip)
    {
        m_parts.push_back(bytesAt(r.data, skip, r.data.size() - skip));
        m_parts.insert(m_parts.end(), r.continues.begin(), r.continues.end());
    }

    // More than a test: it steps over used-up and empty parts, which is how byte() and skip()
    // cross into the next record.
    bool atEnd()
    {
        while (m_part < m_parts.size() && m_at == m_parts[m_part].size())
            advance();
        return m_part == m_parts.size();
    }
    quint8 byte()
    {
        if (atEnd())
            throw Damaged();
        return quint8(m_parts[m_part][m_at++]);
    }
    // Byte by byte in order: the operands of | are not sequenced.
    quint16 u16le()
    {
        const quint16 low = byte();
        return quint16(low | byte() << 8);
    }
    quint32 u32le()
    {
        const quint32 low = u16le();
        return low | quint32(u16le()) << 16;
    }
    void skip(qint64 n)
    {
        // Moves part by part, so a huge declared length costs no more than the parts that are
        // there, and then throws.
        while (n > 0) {
            if (atEnd())
                throw Damaged();
            const qint64 step = std::min<qint64>(n, m_parts[m_part].size() - m_at);
            m_at += step;
            n -= step;
        }
    }

    // An Excel string: its length in 8 or 16 bits, flags, then the characters
    // in one or two bytes each, and rich-text runs and extra data left out.
    QString string(bool longLength)
    {
        // These reads follow the order in the file: the two optional counts stand before the
        // characters, but what they count comes after them.
        const quint16 length = longLength ? u16le() : byte();
        const quint8 flags = byte();
        const quint16 runs = flags & 0x08 ? u16le() : 0;
        const quint32 extra = flags & 0x04 ? u32le() : 0;
        bool wide = flags & 0x01;
        QString text;
        text.reserve(length);
        for (quint16 i = 0; i < length; ++i) {
            // Has to be tested before byte(), which would cross the border unnoticed and take the
            // flags byte for a character. The width may change here, from one byte a character to
            // two or back.
            if (m_part < m_parts.size() && m_at == m_parts[m_part].size()) {
                advance();
                wide = byte() & 0x01;
            }
            text += QChar(wide ? u16le() : byte());
        }
        // Passed over so that the next string in the shared table is read from its right start.
        skip(qint64(runs) * 4);
        skip(extra);
        return text;
    }

private:
    std::vector<QByteArrayView> m_parts;
    size_t m_part = 0;
    qsizetype m_at = 0;

    void advance()
    {
        ++m_part;
        m_at = 0;
    }
};

// The two lowest bits are flags: 2 marks a whole number in the upper 30 bits, which otherwise are
// the top of a double, and 1 a division by 100. 4939 has both: shifted it is 1234, divided 12.34.
// 0x3FF00000 has neither and is 1.
double rkValue(quint32 rk)
{
    const double value
        = rk & 0x02 ? double(std::int32_t(rk) >> 2) : std::bit_cast<double>(quint64(rk & 0xFFFFFFFCu) << 32);
    return rk & 0x01 ? value / 100 : value;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    // An unknown code also shows as #N/A and does not refuse the file.
    default:
        return QStringLiteral("#N/A");
    }
}

struct Workbook {
    bool date1904 = false;
    // Where the chosen sheet begins in the stream; -1 until one is found.
    qint64 sheetAt = -1;
    // In file order, since cells name a string by its index.
    std::vector<QString> strings;
    std::vector<bool> dateXf; // per cell format: shows a date
};

// Reads the stream up to its first EOF record for what the cells later refer to: the shared
// strings, the formats, the date system and the place of the sheet. It has to run before
// readCells().
Workbook globals(QByteArrayView stream, const ReadMode& mode)
{
    Records records(stream, 0);
    Record bof = records.next();
    if (bof.type != 0x0809 || u16(bof.data, 0) != 0x0600)
        throw Damaged(); // not BIFF8
    Workbook book;
    QHash<int, QString> codes;
    std::vector<int> formats;
    while (!records.atEnd()) {
        const Record r = records.next();
        // Tested outside the switch, where a break would end only the switch and not the loop.
        if (r.type == 0x000A) // EOF
            break;
        switch (r.type) {
        case 0x002F: // FILEPASS: encrypted
            throw Damaged();
        case 0x0022: // DATEMODE
            book.date1904 = u16(r.data, 0) == 1;
            break;
        case 0x0085: { // BOUNDSHEET
            Pieces name(r, 6);
            // The first match stays. In rows mode the first sheet whose byte 5 is 0 is taken;
            // otherwise the name must also be Sheet1 in this exact spelling.
            if (book.sheetAt < 0 && quint8(bytesAt(r.data, 5, 1)[0]) == 0 && takesSheet(mode, name.string(false)))
                book.sheetAt = u32(r.data, 0);
            break;
        }
        case 0x041E: { // FORMAT
            Pieces code(r, 2);
            if (codes.size() < 65536)
                codes.insert(u16(r.data, 0), code.string(true));
            break;
        }
        case 0x00E0: // XF
            if (formats.size() >= 65536)
                throw TooBig();
            formats.push_back(u16(r.data, 2));
            break;
        case 0x00FC: { // SST, as many strings as are really there
            Pieces sst(r, 8);
            const quint32 unique = u32(r.data, 4);
            // The declared count is only an upper bound: the loop ends with the data, so a huge
            // count costs nothing.
            for (quint32 i = 0; i < unique && !sst.atEnd(); ++i) {
                if (qsizetype(book.strings.size()) >= kMaxCells)
                    throw TooBig();
                book.strings.push_back(sst.string(true));
            }
            break;
        }
        default:
            break;
        }
    }
    // Done after the loop, so that a cell format may stand before the code it names. An id without
    // a code gives an empty string, and isDateFormat() then goes by the built-in ids.
    for (int id : formats)
        book.dateXf.push_back(isDateFormat(id, codes.value(id)));
    return book;
}

// Puts the sheet's cells into the grid. The cell records handled here first call owed(), since a
// formula with a text result must have received it before another cell begins; records of other
// types may stand between the two.
void readCells(QByteArrayView stream, const Workbook& book, Grid& grid)
{
    if (book.sheetAt >= stream.size())
        throw Damaged();
    Records records(stream, book.sheetAt);
    if (records.next().type != 0x0809)
        throw Damaged();
    const auto number = [&](qint64 row, qint64 col, quint16 xf, double value) {
        // A format index beyond the table is treated as a plain number.
        if (xf < book.dateXf.size() && book.dateXf[xf])
            grid.serial(row, col, value, book.date1904);
        else
            grid.number(row, col, value);
    };
    // A formula with a text result is followed by a STRING record holding it.
    std::optional<std::pair<quint16, quint16>> pending;
    const auto owed = [&] {
        if (pending)
            throw NoFormulaResult { pending->first, pending->second };
    };
    while (!records.atEnd()) {
        const Record r = records.next();
        if (r.type == 0x000A)
            break;
        switch (r.type) {
        case 0x0203: // NUMBER
            owed();
            number(u16(r.data, 0), u16(r.data, 2), u16(r.data, 4), f64(r.data, 6));
            break;
        case 0x027E: // RK
            owed();
            number(u16(r.data, 0), u16(r.data, 2), u16(r.data, 4), rkValue(u32(r.data, 6)));
            break;
        case 0x00BD: { // MULRK
            owed();
            const quint16 row = u16(r.data, 0), first = u16(r.data, 2);
            // Two bytes that belong to no cell close the record. Three cells make 4 + 18 + 2 = 24
            // bytes: i = 2 passes with 22 <= 22, and i = 3 fails with 28.
            for (qint64 i = 0; 4 + 6 * i + 6 <= r.data.size() - 2; ++i)
                number(row, first + i, u16(r.data, 4 + 6 * i), rkValue(u32(r.data, 6 + 6 * i)));
            break;
        }
        case 0x00FD: { // LABELSST
            owed();
            const quint32 index = u32(r.data, 6);
            if (index >= book.strings.size())
                throw Damaged();
            grid.text(u16(r.data, 0), u16(r.data, 2), book.strings[index]);
            break;
        }
        case 0x0204: // LABEL
        case 0x00D6: { // RSTRING
            owed();
            Pieces text(r, 6);
            grid.text(u16(r.data, 0), u16(r.data, 2), text.string(true));
            break;
        }
        case 0x0205: { // BOOLERR
            owed();
            const quint8 value = quint8(bytesAt(r.data, 6, 1)[0]);
            // The second byte tells whether the first is an error code or a truth value, which is
            // kept as 1 or 0.
            if (quint8(bytesAt(r.data, 7, 1)[0]))
                grid.text(u16(r.data, 0), u16(r.data, 2), errorText(value));
            else
                grid.number(u16(r.data, 0), u16(r.data, 2), value ? 1 : 0);
            break;
        }
        case 0x0006: { // FORMULA: its value as last computed
            owed();
            const quint16 row = u16(r.data, 0), col = u16(r.data, 2);
            // The result fills bytes 6 to 13. 0xFFFF in the last two marks one that is not a
            // number, and its first byte then tells the kind.
            if (u16(r.data, 12) != 0xFFFF) {
                number(row, col, u16(r.data, 4), f64(r.data, 6));
                break;
            }
            const quint8 kind = quint8(bytesAt(r.data, 6, 1)[0]);
            const quint8 value = quint8(bytesAt(r.data, 8, 1)[0]);
            // The text comes in a later record, so the cell's place is remembered. Kind 3, an
            // empty text, adds no cell, and an unknown kind is refused because its value cannot be
            // told.
            if (kind == 0)
                pending = std::make_pair(row, col);
            else if (kind == 1)
                grid.number(row, col, value ? 1 : 0);
            else if (kind == 2)
                grid.text(row, col, errorText(value));
            else if (kind != 3)
                throw NoFormulaResult { row, col };
            break;
        }
        case 0x0207: // STRING
            // A STRING record that no formula waits for is passed over.
            if (pending) {
                Pieces text(r, 0);
                grid.text(pending->first, pending->second, text.string(true));
                pending.reset();
            }
            break;
        default:
            break;
        }
    }
    // The sheet's last formula has no cell after it that would notice an absent result.
    owed();
}

} // namespace

SheetResult readXls(const QString& path, const ReadMode& mode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Damaged();
    // Checked before the whole file is read into memory.
    if (file.size() > kMaxFileBytes)
        throw TooBig();
    const Compound compound(file.readAll());
    // Kept to the end of the function, as the record readers work on views of it.
    const std::optional<QByteArray> stream = compound.stream(QStringLiteral("Workbook"));
    if (!stream)
        throw Damaged();
    const Workbook book = globals(*stream, mode);
    // A readable workbook without the wanted sheet gets a message of its own, apart from damage.
    if (book.sheetAt < 0)
        throw NoSheet();
    Grid grid;
    readCells(*stream, book, grid);
    return { grid.toSheet(book.date1904, mode), {} };
}

} // namespace zqb::sheet
