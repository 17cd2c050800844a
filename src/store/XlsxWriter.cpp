/*
 * Writes a one-sheet xlsx workbook as a stream, so a long table need not be held in memory. The
 * caller's thread appends XML to a buffer; Zip passes full buffers through a short queue to its
 * own thread, which deflates them into the file. The constructor writes the fixed parts, then rows
 * and cells follow, and finish adds the styles, any shared strings and the archive's directory.
 * Column widths must be set before the first row, and without finish the archive has no directory.
 * Errors from the writing thread reach the caller as XlsxError at a later hand-over or in finish.
 */
#include "store/XlsxWriter.h"

#include "store/SheetColumn.h"

#include <QDateTime>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace zqb {

namespace {

constexpr size_t kChunk = size_t(1) << 20; // the sheet's text handed over at a time
// This bounds the memory: when the disk is slower than the caller, push waits instead of piling up
// text. A chunk counts until it has been written, so the one being deflated is included.
constexpr size_t kQueued = 3; // chunks waiting for the deflater at most
// Deflate's fastest level: the sheet's markup repeats itself, so it still
// shrinks to about an eighth, at a third of the default level's time.
constexpr int kLevel = 1;
constexpr quint32 kNoSize = 0xffffffffu; // sizes and offsets beyond need zip64

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// Zip stores its numbers with the low byte first: 0x1234 goes out as 34 12.
void put16(std::string& out, unsigned value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

void put32(std::string& out, quint32 value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// The shortest digits that read back as the value; plain decimals ("300000",
// not "3e+05") but for the very large and small.
void appendNumber(std::string& out, double value)
{
    char digits[64];
    const double size = std::fabs(value);
    // Within these bounds the fixed form fits the 64 characters; a value such as 1e300 would need
    // hundreds of digits. The caller must keep infinities and NaN out, as number() does.
    const auto format
        = size == 0 || (size >= 1e-5 && size < 1e16) ? std::chars_format::fixed : std::chars_format::general;
    const auto end = std::to_chars(digits, digits + sizeof digits, value, format).ptr;
    out.append(digits, size_t(end - digits));
}

void appendInt(std::string& out, long long value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, size_t(end - digits));
}

// UTF-16 to UTF-8 with the markup characters escaped. Characters XML cannot
// carry are written as the spreadsheet's _xHHHH_; a lone surrogate becomes
// U+FFFD.
void appendText(std::string& out, QStringView text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const size_t start = out.size();
    // Room for the worst case is made once, so the loop can write through a bare pointer without
    // checks. The string is cut back to the used length at the end; a longer escape form would
    // need a larger factor here.
    out.resize(start + size_t(text.size()) * 7); // "_x001F_" is the longest form of one unit
    char* p = out.data() + start;
    const char16_t* u = text.utf16();
    const qsizetype n = text.size();
    const auto escaped = [&](char16_t c) {
        *p++ = '_';
        *p++ = 'x';
        for (int shift = 12; shift >= 0; shift -= 4)
            *p++ = kHex[(c >> shift) & 0xf];
        *p++ = '_';
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            if (c == u'&') {
                std::memcpy(p, "&amp;", 5);
                p += 5;
            } else if (c == u'<') {
                std::memcpy(p, "&lt;", 4);
                p += 4;
            } else if (c == u'>') {
                std::memcpy(p, "&gt;", 4);
                p += 4;
            } else if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') {
                *p++ = char(c);
            } else {
                // Control characters are not allowed in XML 1.0 even as references, hence the
                // spreadsheet's own form: U+0001 becomes "_x0001_".
                escaped(c);
            }
        } else if (c < 0x800) {
            *p++ = char(0xc0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3f));
        } else if (c >= 0xd800 && c <= 0xdfff) {
            if (c < 0xdc00 && i + 1 < n && u[i + 1] >= 0xdc00 && u[i + 1] <= 0xdfff) {
                // A surrogate pair holds 10 bits in each half, above 0x10000. D83D DE00 gives
                // 0x10000 + 0xF400 + 0x200 = 0x1F600, written as the four bytes F0 9F 98 80.
                const char32_t code = 0x10000 + ((char32_t(c) - 0xd800) << 10) + (char32_t(u[i + 1]) - 0xdc00);
                *p++ = char(0xf0 | (code >> 18));
                *p++ = char(0x80 | ((code >> 12) & 0x3f));
                *p++ = char(0x80 | ((code >> 6) & 0x3f));
                *p++ = char(0x80 | (code & 0x3f));
                // The low half has been used up with the high one; without this step it would
                // follow as a lone surrogate.
                ++i;
            } else {
                std::memcpy(p, "\xef\xbf\xbd", 3);
                p += 3;
            }
        } else if (c >= 0xfffe) {
            escaped(c);
        } else {
            *p++ = char(0xe0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        }
    }
    out.resize(size_t(p - out.data()));
}

void appendAttribute(std::string& out, QStringView text)
{
    const size_t start = out.size();
    appendText(out, text);
    // appendText leaves quotes alone, as they are harmless between tags, but inside an attribute
    // one would end the value. The added 5, with the loop's own step, passes over the six
    // characters of "&quot;".
    for (size_t i = start; i < out.size(); ++i) {
        if (out[i] == '"') {
            out.replace(i, 1, "&quot;");
            i += 5;
        }
    }
}

bool spaceAtEnds(QStringView text)
{
    const auto space = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    return !text.isEmpty() && (space(text.front()) || space(text.back()));
}

// The width as the file keeps it: characters of the default font's widest
// digit (7 pixels) plus its 5 pixels of padding, in 1/256 of a character.
double fileWidth(double characters)
{
    // Written this way round, the test also turns NaN into 0.
    if (!(characters > 0))
        return 0;
    characters = std::min(characters, 255.0);
    // A width of 20 is 140 pixels plus 5, so 145 / 7 cut to 1/256 gives 20.7109375. Below one
    // character the padding grows in with the width, and both formulas meet at 12 pixels for a
    // width of 1.
    const int pixels = characters < 1 ? int(characters * 12 + 0.5) : int(characters * 7 + 0.5) + 5;
    return std::floor(pixels / 7.0 * 256) / 256;
}

// Packs the seven flags into a number from 0 to 127 that serves as an index into m_styleIndex. A
// new flag in XlsxStyle needs a bit here, or two different looks would share one style.
int bitsOf(const XlsxStyle& s)
{
    return (s.amount ? 1 : 0) | (s.border ? 2 : 0) | (s.wrap ? 4 : 0) | (s.bold ? 8 : 0) | (s.centred ? 16 : 0)
        | (s.title ? 32 : 0) | (s.size12 ? 64 : 0);
}

} // namespace

// The archive, written front to back by a thread of its own: entries are
// deflated there and their sizes set in their headers when they end, so the
// caller only fills buffers. The first write error stops it; the caller
// learns of it at its next hand-over.
class XlsxWriter::Zip {
public:
    explicit Zip(QFileDevice& file)
        : m_file(file)
        , m_buffer(std::make_unique<std::string>())
    {
        m_buffer->reserve(kChunk + kChunk / 4);
        // The negative window size asks for raw deflate data, without the zlib header and checksum
        // that a zip entry must not contain.
        if (deflateInit2(&m_stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw XlsxError(QStringLiteral("压缩库无法初始化"));
        const QDateTime now = QDateTime::currentDateTime();
        const QDate day = now.date();
        const QTime time = now.time();
        // DOS date: years since 1980 in the upper seven bits, then four for the month and five for
        // the day. 17 May 2024 is 44 * 512 + 5 * 32 + 17 = 22705. The clamp keeps the year within
        // its bits.
        m_dosDate = unsigned(((std::clamp(day.year(), 1980, 2107) - 1980) << 9) | (day.month() << 5) | day.day());
        m_dosTime = unsigned((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
        // Started last, since the thread uses the stream, the dates and the queue straight away.
        // If the setup above throws, there is no thread yet to join.
        m_worker = std::thread([this] { run(); });
    }

    ~Zip()
    {
        {
            // The stop is obeyed before any job still queued, so giving up on a half-written file
            // does not wait for the rest. After a normal close the thread has already returned.
            // The stream is released after the join because the thread works on it.
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_ready.notify_all();
        m_worker.join();
        deflateEnd(&m_stream);
    }

    // The reference holds until the next hand-over of text, which puts another buffer in this
    // one's place. Callers therefore fetch it again after flushIfFull, end or part.
    std::string& out() { return *m_buffer; }

    // Hands the text over once there is a chunk of it.
    void flushIfFull()
    {
        if (m_buffer->size() >= kChunk)
            push(Job::Data);
    }

    // Text put into out() from here until end() belongs to this entry. Entries cannot overlap, as
    // the thread adds each chunk to the newest one.
    void begin(const char* name)
    {
        Job job;
        job.kind = Job::Begin;
        job.name = name;
        push(std::move(job));
    }

    void end()
    {
        // The remaining text must go ahead of the End job, or it would be deflated into the next
        // entry.
        if (!m_buffer->empty())
            push(Job::Data);
        push(Job::End);
    }

    // Writes the directory and waits for the thread to have written all.
    void close()
    {
        push(Job::Close);
        std::unique_lock lock(m_mutex);
        // The thread sets m_closed even after a failure, so this wait ends either way and the
        // error is looked at afterwards.
        m_room.wait(lock, [&] { return m_closed; });
        if (m_error)
            throw XlsxError(*m_error);
    }

    void part(const char* name, const std::string& text)
    {
        begin(name);
        out() += text;
        end();
    }

private:
    struct Job {
        enum Kind { Begin, Data, End, Close } kind = Data;
        std::unique_ptr<std::string> data;
        std::string name;
    };
    struct Entry {
        std::string name;
        qint64 offset = 0;
        quint32 crc = 0;
        qint64 size = 0;
        qint64 packed = 0;
    };

    QFileDevice& m_file;
    z_stream m_stream {};
    std::unique_ptr<std::string> m_buffer;
    unsigned m_dosDate = 0;
    unsigned m_dosTime = 0;

    std::mutex m_mutex;
    std::condition_variable m_ready; // a job for the thread
    std::condition_variable m_room; // a chunk done, or the end
    std::deque<Job> m_jobs;
    std::vector<std::unique_ptr<std::string>> m_free;
    size_t m_queuedChunks = 0;
    std::optional<QString> m_error;
    bool m_stop = false;
    bool m_closed = false;
    std::thread m_worker;

    // The thread's own.
    std::vector<Entry> m_entries;
    qint64 m_offset = 0;
    unsigned char m_packed[1 << 16];

    void push(Job::Kind kind)
    {
        Job job;
        job.kind = kind;
        push(std::move(job));
    }

    void push(Job job)
    {
        std::unique_lock lock(m_mutex);
        if (job.kind == Job::Data) {
            // An error also ends the wait, so that the caller gets to the throw below.
            m_room.wait(lock, [&] { return m_queuedChunks < kQueued || m_error; });
            // The buffer is replaced before the error check, so out() still has a string to return
            // after a throw.
            job.data = std::move(m_buffer);
            if (!m_free.empty()) {
                m_buffer = std::move(m_free.back());
                m_free.pop_back();
            } else {
                m_buffer = std::make_unique<std::string>();
                m_buffer->reserve(kChunk + kChunk / 4);
            }
            ++m_queuedChunks;
        }
        if (m_error)
            throw XlsxError(*m_error);
        m_jobs.push_back(std::move(job));
        lock.unlock();
        m_ready.notify_one();
    }

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                // The lock is held only to take a job and to report on it, not while deflating, so
                // the caller can go on queueing in the meantime.
                m_ready.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
                if (m_stop)
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            std::optional<QString> error;
            // After the first error the remaining jobs are taken but not carried out. Their chunks
            // still go back below, which keeps the count right and frees a waiting caller.
            if (!failed())
                error = handle(job);
            {
                const std::lock_guard lock(m_mutex);
                if (error && !m_error)
                    m_error = error;
                if (job.data) {
                    --m_queuedChunks;
                    // Clearing keeps the string's memory, so a few buffers circulate for the whole
                    // file.
                    job.data->clear();
                    m_free.push_back(std::move(job.data));
                }
                if (job.kind == Job::Close)
                    m_closed = true;
            }
            m_room.notify_all();
            if (job.kind == Job::Close)
                return;
        }
    }

    bool failed()
    {
        const std::lock_guard lock(m_mutex);
        return m_error.has_value();
    }

    // nullopt when written, else why not.
    std::optional<QString> handle(const Job& job)
    {
        switch (job.kind) {
        case Job::Begin:
            return beginEntry(job.name);
        case Job::Data:
            return deflateChunk(reinterpret_cast<const unsigned char*>(job.data->data()), job.data->size());
        case Job::End:
            return endEntry();
        case Job::Close:
            return writeDirectory();
        }
        return std::nullopt;
    }

    std::optional<QString> write(const void* data, qint64 size)
    {
        // A short write counts as a failure, for instance on a full disk. m_offset follows the
        // bytes appended and is what entry offsets and the directory's position are taken from.
        if (m_file.write(static_cast<const char*>(data), size) != size)
            return m_file.errorString();
        m_offset += size;
        return std::nullopt;
    }

    // The fields of both headers from "version needed" to the name's length.
    std::string headerFields(const Entry& entry) const
    {
        std::string h;
        put16(h, 20); // version needed: deflate
        put16(h, 0); // flags
        put16(h, 8); // deflated
        put16(h, m_dosTime);
        put16(h, m_dosDate);
        put32(h, entry.crc);
        put32(h, quint32(entry.packed));
        put32(h, quint32(entry.size));
        put16(h, unsigned(entry.name.size()));
        put16(h, 0); // extra field
        return h;
    }

    std::optional<QString> beginEntry(const std::string& name)
    {
        Entry entry;
        entry.name = name;
        entry.offset = m_offset;
        entry.crc = quint32(crc32(0, nullptr, 0));
        std::string h;
        put32(h, 0x04034b50);
        // Checksum and sizes are not known yet and go out as placeholders; endEntry comes back to
        // fill them in.
        h += headerFields(entry) + name;
        m_entries.push_back(entry);
        // One stream serves all entries; the reset drops the previous entry's history but keeps
        // the memory and level.
        if (deflateReset(&m_stream) != Z_OK)
            return QStringLiteral("压缩失败");
        return write(h.data(), qint64(h.size()));
    }

    std::optional<QString> deflateChunk(const unsigned char* data, size_t size, int flush = Z_NO_FLUSH)
    {
        Entry& entry = m_entries.back();
        if (size > 0) // a null buffer would restart the sum
            entry.crc = quint32(crc32_z(entry.crc, data, size));
        entry.size += qint64(size);
        m_stream.next_in = const_cast<unsigned char*>(data);
        m_stream.avail_in = uInt(size);
        for (;;) {
            m_stream.next_out = m_packed;
            m_stream.avail_out = sizeof m_packed;
            const int rc = deflate(&m_stream, flush);
            // Z_BUF_ERROR is not a failure: it occurs when the last round filled the output
            // exactly and nothing is left to do.
            if (rc == Z_STREAM_ERROR)
                return QStringLiteral("压缩失败");
            const qint64 have = qint64(sizeof m_packed - m_stream.avail_out);
            entry.packed += have;
            if (have > 0) {
                if (auto error = write(m_packed, have))
                    return error;
            }
            // Room left in the output means that zlib has taken all the input of a plain chunk.
            // When finishing, data may still be pending inside zlib, so the loop goes on until it
            // reports the stream's end.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : m_stream.avail_out != 0)
                return std::nullopt;
        }
    }

    std::optional<QString> endEntry()
    {
        if (auto error = deflateChunk(nullptr, 0, Z_FINISH))
            return error;
        const Entry& entry = m_entries.back();
        // The headers have 32 bits for these values, so a larger entry is refused here instead of
        // being written with cut-off sizes.
        if (entry.size >= kNoSize || entry.packed >= kNoSize || entry.offset >= kNoSize)
            return QStringLiteral("文件超过 4 GB");
        std::string sizes;
        put32(sizes, entry.crc);
        put32(sizes, quint32(entry.packed));
        put32(sizes, quint32(entry.size));
        const qint64 end = m_offset;
        // The checksum stands 14 bytes into the local header, after the signature (4) and five
        // 16-bit fields (10), with the two sizes behind it. Going back needs a seekable file.
        // These bytes bypass write() because they overwrite and must not move m_offset; the second
        // seek returns to the end for the next entry.
        if (!m_file.seek(entry.offset + 14) || m_file.write(sizes.data(), qint64(sizes.size())) != qint64(sizes.size())
            || !m_file.seek(end))
            return m_file.errorString();
        return std::nullopt;
    }

    std::optional<QString> writeDirectory()
    {
        std::string directory;
        for (const Entry& entry : m_entries) {
            put32(directory, 0x02014b50);
            put16(directory, 20); // made by: the same version
            directory += headerFields(entry);
            put16(directory, 0); // comment
            put16(directory, 0); // disk
            put16(directory, 0); // internal attributes
            put32(directory, 0); // external attributes
            put32(directory, quint32(entry.offset));
            directory += entry.name;
        }
        // Where the directory starts and how long it is must be taken before the closing record is
        // appended to the same string.
        const qint64 start = m_offset;
        const quint32 size = quint32(directory.size());
        if (start >= kNoSize)
            return QStringLiteral("文件超过 4 GB");
        put32(directory, 0x06054b50);
        put16(directory, 0); // this disk
        put16(directory, 0); // the directory's disk
        put16(directory, unsigned(m_entries.size()));
        put16(directory, unsigned(m_entries.size()));
        put32(directory, size);
        put32(directory, quint32(start));
        put16(directory, 0); // comment
        if (auto error = write(directory.data(), qint64(directory.size())))
            return error;
        // The file object may still hold bytes in its buffer, and an error in writing them would
        // otherwise stay unnoticed.
        if (!m_file.flush())
            return m_file.errorString();
        return std::nullopt;
    }
};

// The type list and relationships written here already name the styles and, if chosen, the shared
// strings, although those parts follow in finish. That is why the choice of shared strings is
// fixed at construction.
XlsxWriter::XlsxWriter(QFileDevice& file, const QString& sheetName, const QString& title, bool sharedStrings)
    : m_zip(std::make_unique<Zip>(file))
    , m_sheetName(sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName)
    , m_title(title)
    , m_shared(sharedStrings)
{
    m_out = &m_zip->out();
    // Style 0 is the plain look, entered beforehand so that a cell without a style needs no
    // attribute. The -1 marks looks not yet asked for.
    m_styles.push_back({});
    m_styleIndex.fill(-1);
    m_styleIndex[0] = 0;

    m_zip->part("[Content_Types].xml",
        std::string(kXmlHead)
            + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/xl/workbook.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
              "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
              "<Override PartName=\"/xl/styles.xml\" "
              "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
              "<Override PartName=\"/docProps/core.xml\" "
              "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
            + (m_shared
                    ? "<Override PartName=\"/xl/sharedStrings.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
                    : "")
            + "</Types>");
    m_zip->part("_rels/.rels",
        std::string(kXmlHead) + "<Relationships xmlns=\"" + kPackageRelNs + "\">" + "<Relationship Id=\"rId1\" Type=\""
            + kRelNs + "/officeDocument\" Target=\"xl/workbook.xml\"/>" + "<Relationship Id=\"rId2\" Type=\""
            + kPackageRelNs + "/metadata/core-properties\" Target=\"docProps/core.xml\"/></Relationships>");

    std::string core = std::string(kXmlHead)
        + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
          "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
          "<dc:title>";
    appendText(core, m_title);
    const std::string now
        = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
    core += "</dc:title><dcterms:created xsi:type=\"dcterms:W3CDTF\">" + now
        + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now
        + "</dcterms:modified></cp:coreProperties>";
    m_zip->part("docProps/core.xml", core);

    std::string workbook = std::string(kXmlHead) + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs
        + "\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"";
    appendAttribute(workbook, m_sheetName);
    workbook += "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    m_zip->part("xl/workbook.xml", workbook);
    m_zip->part("xl/_rels/workbook.xml.rels",
        std::string(kXmlHead) + "<Relationships xmlns=\"" + kPackageRelNs + "\">" + "<Relationship Id=\"rId1\" Type=\""
            + kRelNs + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" + "<Relationship Id=\"rId2\" Type=\"" + kRelNs
            + "/styles\" Target=\"styles.xml\"/>"
            + (m_shared ? std::string("<Relationship Id=\"rId3\" Type=\"") + kRelNs
                        + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                        : std::string())
            + "</Relationships>");
    // The parts above have swapped buffers, so the pointer taken at the start is out of date.
    m_out = &m_zip->out();
}

XlsxWriter::~XlsxWriter() = default;

QString XlsxWriter::validSheetName(const QString& name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    // The length counts whole characters, not UTF-16 units, so one outside the basic plane counts
    // once. A refused name comes back empty, and the constructor turns an empty name into
    // "Sheet1".
    if (name.isEmpty() || name.toUcs4().size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return {};
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || forbidden.contains(c))
            return {};
    }
    return name;
}

void XlsxWriter::setColumnWidth(int column, double width)
{
    // The widths are written ahead of the rows, so a call after the first startRow has no effect.
    m_widths.emplace_back(column, width);
}

int XlsxWriter::style(const XlsxStyle& look)
{
    // Asking again for the same look returns the same number. New looks may be added between rows,
    // because the style part is written after the sheet.
    int& index = m_styleIndex[size_t(bitsOf(look))];
    if (index < 0) {
        index = int(m_styles.size());
        m_styles.push_back(look);
    }
    return index;
}

void XlsxWriter::startSheet()
{
    if (m_sheetStarted)
        return;
    m_sheetStarted = true;
    m_zip->begin("xl/worksheets/sheet1.xml");
    m_out = &m_zip->out();
    std::string& out = *m_out;
    out += kXmlHead;
    out += std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\">";
    out += "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"15\"/>";
    // The sort must be stable: entries for one column stay in call order, which lets the loop take
    // the last of them as the later one. The file wants its columns ascending.
    std::stable_sort(m_widths.begin(), m_widths.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!m_widths.empty()) {
        out += "<cols>";
        for (size_t i = 0; i < m_widths.size(); ++i) {
            // A column set twice keeps the later width.
            if (i + 1 < m_widths.size() && m_widths[i + 1].first == m_widths[i].first)
                continue;
            const auto [column, width] = m_widths[i];
            out += "<col min=\"";
            appendInt(out, column + 1);
            out += "\" max=\"";
            appendInt(out, column + 1);
            out += "\" width=\"";
            appendNumber(out, fileWidth(width));
            // The spreadsheet's own default width is not a custom one.
            out += width == 8.43 ? "\"/>" : "\" customWidth=\"1\"/>";
        }
        out += "</cols>";
    }
    out += "<sheetData>";
}

const std::string& XlsxWriter::columnName(int column)
{
    if (column < 0 || column >= kMaxColumns)
        throw XlsxError(QStringLiteral("列数超过工作表的上限 %1").arg(kMaxColumns));
    // Names are built up to the highest column used so far and then reused, as each cell needs
    // one.
    while (int(m_columnNames.size()) <= column)
        m_columnNames.push_back(sheetColumnLetters(static_cast<long long>(m_columnNames.size())));
    return m_columnNames[size_t(column)];
}

void XlsxWriter::flush()
{
    m_zip->flushIfFull();
    m_out = &m_zip->out();
}

void XlsxWriter::closeRow()
{
    if (m_rowOpen) {
        *m_out += "</row>";
        m_rowOpen = false;
    }
    // Buffers are handed over between rows, so one may grow past the chunk size by the length of a
    // row.
    flush();
}

// Rows count from 0 here and from 1 in the file. They go out in call order without sorting, so
// callers give ascending rows, and ascending columns within a row, as spreadsheets expect.
void XlsxWriter::startRow(int row)
{
    startSheet();
    closeRow();
    if (row >= kMaxRows)
        throw XlsxError(QStringLiteral("行数超过工作表的上限 %1").arg(kMaxRows));
    m_row = row;
    // The row's number is turned into digits once and used for its cells too: row 11 gives "12",
    // and its cells A12, B12 and so on.
    m_rowLength = int(std::to_chars(m_rowDigits, m_rowDigits + sizeof m_rowDigits, row + 1).ptr - m_rowDigits);
}

void XlsxWriter::cellStart(int column, int style)
{
    std::string& out = *m_out;
    // The row element opens with its first cell, so a started row without cells leaves nothing in
    // the file. The cell's own tag stays open for number, text or blank to complete.
    if (!m_rowOpen) {
        out += "<row r=\"";
        out.append(m_rowDigits, size_t(m_rowLength));
        out += "\">";
        m_rowOpen = true;
    }
    out += "<c r=\"";
    out += columnName(column);
    out.append(m_rowDigits, size_t(m_rowLength));
    out += '"';
    if (style > 0) {
        out += " s=\"";
        appendInt(out, style);
        out += '"';
    }
}

void XlsxWriter::number(int column, double value, int style)
{
    // The file format has no way to write infinity or NaN as a number, so the cell keeps only its
    // style.
    if (!std::isfinite(value)) {
        blank(column, style);
        return;
    }
    cellStart(column, style);
    *m_out += "><v>";
    appendNumber(*m_out, value);
    *m_out += "</v></c>";
}

void XlsxWriter::text(int column, QStringView text, int style)
{
    cellStart(column, style);
    if (m_shared) {
        m_scratch.clear();
        appendText(m_scratch, text);
        // The table is keyed by the escaped text and m_strings points at its keys, so entries must
        // stay where they are until writeStrings. The cells "A", "B", "A" get the numbers 0, 1, 0,
        // with a cell count of 3 and two strings stored.
        const auto [found, added] = m_stringIndex.try_emplace(m_scratch, qint64(m_strings.size()));
        if (added)
            m_strings.push_back(&found->first);
        ++m_stringCells;
        *m_out += " t=\"s\"><v>";
        appendInt(*m_out, found->second);
        *m_out += "</v></c>";
        return;
    }
    *m_out += spaceAtEnds(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
    appendText(*m_out, text);
    *m_out += "</t></is></c>";
}

void XlsxWriter::blank(int column, int style)
{
    cellStart(column, style);
    *m_out += "/>";
}

// Rows and columns count from 0. merge(1, 1, 0, 2) followed by merge(2, 2, 0, 2) leaves one entry
// for rows 1 to 2, which finish writes out as A2:C2 and A3:C3.
void XlsxWriter::merge(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // The rows of a long table merge the same columns: one entry for them all.
    if (!m_merges.empty()) {
        Merge& last = m_merges.back();
        if (last.firstColumn == firstColumn && last.lastColumn == lastColumn && last.lastRow + 1 == firstRow) {
            last.lastRow = lastRow;
            return;
        }
    }
    m_merges.push_back({ firstRow, lastRow, firstColumn, lastColumn });
}

std::string XlsxWriter::stylesXml() const
{
    struct Font {
        const char* name;
        int size;
        bool bold;
        bool operator==(const Font&) const = default;
    };
    // Font 0 is the workbook's default and belongs to style 0. fontOf runs parallel to m_styles,
    // giving the font number of each style.
    std::vector<Font> fonts { { "Calibri", 11, false } };
    std::vector<size_t> fontOf;
    for (const XlsxStyle& s : m_styles) {
        // A title's 16 points win over size12 when both are set.
        const Font font { s.title ? "宋体" : "Calibri", s.title ? 16 : s.size12 ? 12 : 11, s.bold };
        auto found = std::find(fonts.begin(), fonts.end(), font);
        if (found == fonts.end())
            found = fonts.insert(fonts.end(), font);
        fontOf.push_back(size_t(found - fonts.begin()));
    }

    std::string out = std::string(kXmlHead) + "<styleSheet xmlns=\"" + kMainNs + "\">"
        + "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\"/></numFmts><fonts count=\"";
    appendInt(out, qint64(fonts.size()));
    out += "\">";
    for (const Font& font : fonts) {
        out += font.bold ? "<font><b/><sz val=\"" : "<font><sz val=\"";
        appendInt(out, font.size);
        out += "\"/><name val=\"";
        out += font.name;
        out += "\"/><family val=\"2\"/></font>";
    }
    // Spreadsheets reserve the first two fills for "none" and "gray125", so both are listed
    // although the styles refer just to the first. Border 1 is the thin frame that bordered styles
    // point to.
    out += "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "<border><left style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color auto=\"1\"/></right>"
           "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color auto=\"1\"/></bottom>"
           "<diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"";
    appendInt(out, qint64(m_styles.size()));
    out += "\">";
    // A cell's style number is a position in this list, so the order must remain that of m_styles.
    for (size_t i = 0; i < m_styles.size(); ++i) {
        const XlsxStyle& s = m_styles[i];
        out += s.amount ? "<xf numFmtId=\"164\" fontId=\"" : "<xf numFmtId=\"0\" fontId=\"";
        appendInt(out, qint64(fontOf[i]));
        out += s.border ? "\" fillId=\"0\" borderId=\"1\" xfId=\"0\"" : "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        if (s.amount)
            out += " applyNumberFormat=\"1\"";
        if (fontOf[i] != 0)
            out += " applyFont=\"1\"";
        if (s.border)
            out += " applyBorder=\"1\"";
        if (s.centred || s.wrap) {
            out += " applyAlignment=\"1\"><alignment";
            if (s.centred)
                out += " horizontal=\"center\" vertical=\"center\"";
            if (s.wrap)
                out += " wrapText=\"1\"";
            out += "/></xf>";
        } else {
            out += "/>";
        }
    }
    out += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
    return out;
}

void XlsxWriter::finish(const XlsxPage& page)
{
    // A sheet without rows is opened here, which still gives a complete file.
    startSheet();
    closeRow();
    std::string* out = m_out;
    *out += "</sheetData>";
    if (!m_merges.empty()) {
        // The count precedes the list and covers single rows, as the loop below writes one
        // reference per row.
        qint64 count = 0;
        for (const Merge& m : m_merges)
            count += m.lastRow - m.firstRow + 1;
        *out += "<mergeCells count=\"";
        appendInt(*out, count);
        *out += "\">";
        for (const Merge& m : m_merges) {
            const std::string& first = columnName(m.firstColumn);
            const std::string& last = columnName(m.lastColumn);
            for (int row = m.firstRow; row <= m.lastRow; ++row) {
                *out += "<mergeCell ref=\"";
                *out += first;
                appendInt(*out, row + 1);
                *out += ':';
                *out += last;
                appendInt(*out, row + 1);
                *out += "\"/>";
                flush();
                // The flush may have swapped the buffer, so the local pointer is taken anew.
                out = m_out;
            }
        }
        *out += "</mergeCells>";
    }
    *out += "<pageMargins left=\"";
    // Merges, margins, page setup and footer must follow the rows in this order, which the sheet
    // format prescribes.
    appendNumber(*out, page.left.value_or(0.7));
    *out += "\" right=\"";
    appendNumber(*out, page.right.value_or(0.7));
    *out += "\" top=\"";
    appendNumber(*out, page.top.value_or(0.75));
    *out += "\" bottom=\"";
    appendNumber(*out, page.bottom.value_or(0.75));
    *out += "\" header=\"0.3\" footer=\"0.3\"/>";
    if (page.orientation == XlsxPage::Orientation::Landscape)
        *out += "<pageSetup orientation=\"landscape\"/>";
    else if (page.orientation == XlsxPage::Orientation::Portrait)
        *out += "<pageSetup orientation=\"portrait\"/>";
    // The spreadsheet takes no longer header or footer.
    if (!page.footer.isEmpty() && page.footer.size() <= 255) {
        *out += "<headerFooter><oddFooter>";
        appendText(*out, page.footer);
        *out += "</oddFooter></headerFooter>";
    }
    *out += "</worksheet>";
    m_zip->end();
    // Written after the sheet, when all the styles its cells use are known; the strings wait for
    // the same reason.
    m_zip->part("xl/styles.xml", stylesXml());
    if (m_shared)
        writeStrings();
    m_zip->close();
}

void XlsxWriter::writeStrings()
{
    m_zip->begin("xl/sharedStrings.xml");
    m_out = &m_zip->out();
    *m_out += kXmlHead;
    *m_out += std::string("<sst xmlns=\"") + kMainNs + "\" count=\"";
    appendInt(*m_out, m_stringCells);
    *m_out += "\" uniqueCount=\"";
    appendInt(*m_out, qint64(m_strings.size()));
    *m_out += "\">";
    for (const std::string* text : m_strings) {
        // Without the attribute a reader may drop spaces at the ends. Testing the escaped text is
        // enough, since escaping leaves spaces, tabs and line ends as they are. The text is then
        // written unchanged, because escaping it again would double the "&".
        const bool preserve = !text->empty()
            && (std::strchr(" \t\n\r", text->front()) != nullptr || std::strchr(" \t\n\r", text->back()) != nullptr);
        *m_out += preserve ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        *m_out += *text;
        *m_out += "</t></si>";
        flush();
    }
    *m_out += "</sst>";
    m_zip->end();
}

} // namespace zqb
