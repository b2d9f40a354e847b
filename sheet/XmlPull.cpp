/*
 * A pull scanner over a byte source. next() reads from buffer_, which fill() extends in 64 KiB
 * chunks and compacts once most of it has been consumed, and it returns one Start, End, Text or
 * Eof event per call. Names, texts and attribute values are views into buffer_, or into the stores
 * used when something had to be decoded or lower-cased. Strict mode keeps hashes of the open
 * element names, so every end tag must close the innermost element, and it caps depth and token
 * size. Lenient mode lower-cases names and accepts HTML habits. Every error throws TXmlError with
 * the byte offset in the whole input.
 */
#include "sheet/XmlPull.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

// Bytes asked of the source per fill; also the least amount that must have been consumed before
// the buffer is compacted.
constexpr std::size_t kChunk = 64 * 1024;
// Text runs longer than this come out as several Text events, so a long run never has to sit
// whole in the buffer.
constexpr std::size_t kTextPiece = 1u << 20;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Encodes one code point as 1 to 4 UTF-8 bytes. NUL, surrogates and values past U+10FFFF become
// U+FFFD. For example, 0xE9 gives 0xC3 0xA9: 0xC0 | (0xE9 >> 6), then 0x80 | (0xE9 & 0x3F).
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The named entities bank portals put in their HTML tables.
std::uint32_t htmlEntity(std::string_view name) {
    static const struct {
        const char* name;
        std::uint32_t code;
    } kEntities[] = {
        {"nbsp", 0xA0},   {"euro", 0x20AC},  {"aacute", 0xE1}, {"eacute", 0xE9}, {"iacute", 0xED},
        {"oacute", 0xF3}, {"uacute", 0xFA},  {"Aacute", 0xC1}, {"Eacute", 0xC9}, {"Iacute", 0xCD},
        {"Oacute", 0xD3}, {"Uacute", 0xDA},  {"ntilde", 0xF1}, {"Ntilde", 0xD1}, {"uuml", 0xFC},
        {"Uuml", 0xDC},   {"ccedil", 0xE7},  {"Ccedil", 0xC7}, {"ordf", 0xAA},   {"ordm", 0xBA},
        {"iexcl", 0xA1},  {"iquest", 0xBF},  {"middot", 0xB7}, {"laquo", 0xAB},  {"raquo", 0xBB},
        {"copy", 0xA9},   {"reg", 0xAE},     {"deg", 0xB0},    {"agrave", 0xE0}, {"egrave", 0xE8},
        {"ograve", 0xF2}, {"ndash", 0x2013}, {"mdash", 0x2014}};
    // Linear search of the table. 0 means unknown, and decode then keeps the text as written.
    for (const auto& e : kEntities)
        if (name == e.name)
            return e.code;
    return 0;
}

}  // namespace

namespace {

// XOR and multiply per byte, with the length folded in at the end. End tags are compared by these
// values, not by the names themselves.
std::uint64_t nameHash(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ name.size();
}

// ASCII-only lowering, independent of locale. Bytes of UTF-8 sequences pass unchanged.
void toLower(std::string& s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
}

}  // namespace

// Hands out the next store for the current tag and reuses strings left by earlier tags. readTag
// resets decodedCount_. The deque keeps earlier stores in place while new ones are added, so views
// already kept in attributes_ stay valid.
std::string& TXmlPull::scratch() {
    if (decodedCount_ == decoded_.size())
        decoded_.emplace_back();
    return decoded_[decodedCount_++];
}

TXmlPull::TXmlPull(Source source, bool lenient) : source_(std::move(source)), lenient_(lenient) {}

// The offset counts the bytes dropped by compaction plus the cursor, so it is a position in the
// whole input.
void TXmlPull::fail(const std::string& why) const {
    throw TXmlError{why + " (posición " + std::to_string(consumed_ + pos_) + ")"};
}

bool TXmlPull::fill() {
    if (atEnd_)
        return false;
    // Compacts only when more than kChunk bytes have been consumed and they are over half the
    // buffer. With pos_ at 100 KiB in a 150 KiB buffer, the first 100 KiB are dropped and pos_
    // becomes 0. Callers keep offsets relative to pos_, so they survive the shift.
    if (pos_ > kChunk && pos_ * 2 > buffer_.size()) {
        buffer_.erase(0, pos_);
        consumed_ += pos_;
        pos_ = 0;
    }
    const std::size_t old = buffer_.size();
    // Grows by a full chunk, reads into the tail and trims to what arrived. A zero-byte read marks
    // the end for good, and later fills return false at once.
    buffer_.resize(old + kChunk);
    const std::size_t n = source_(buffer_.data() + old, kChunk);
    buffer_.resize(old + n);
    if (n == 0)
        atEnd_ = true;
    return n > 0;
}

bool TXmlPull::ensure(std::size_t count) {
    while (buffer_.size() - pos_ < count)
        if (!fill())
            return false;
    return true;
}

// Returns the offset from pos_, not from the buffer start, because fill may move the data. After a
// miss the search resumes where the old data ended, so nothing is scanned twice. Once more than
// kMaxToken bytes are buffered without a hit, the input is refused; this bounds what one tag or
// comment can hold in memory.
std::size_t TXmlPull::find(char c, std::size_t from) {
    for (;;) {
        const std::size_t start = pos_ + from;
        if (start < buffer_.size()) {
            const void* hit = std::memchr(buffer_.data() + start, c, buffer_.size() - start);
            if (hit)
                return static_cast<const char*>(hit) - buffer_.data() - pos_;
        }
        from = buffer_.size() - pos_;
        if (from > kMaxToken)
            fail("XML mal formado: una marca demasiado larga");
        if (!fill())
            return std::string::npos;
    }
}

// Resumes seq.size() - 1 bytes before the old end, so a sequence split across chunks is still
// found. With "-->" and 100 bytes buffered, the search restarts at offset 98.
std::size_t TXmlPull::find(std::string_view seq, std::size_t from) {
    for (;;) {
        const std::size_t at = std::string_view(buffer_).substr(pos_).find(seq, from);
        if (at != std::string_view::npos)
            return at;
        const std::size_t have = buffer_.size() - pos_;
        from = have >= seq.size() ? have - seq.size() + 1 : 0;
        if (have > kMaxToken)
            fail("XML mal formado: una marca demasiado larga");
        if (!fill())
            return std::string::npos;
    }
}

// Expands entities from raw into out. An '&' whose ';' is more than 12 bytes away, or that names
// an entity not handled here, is kept as a literal '&', and scanning goes on after it; "A&B" stays
// "A&B".
void TXmlPull::decode(std::string_view raw, std::string& out) const {
    out.clear();
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, amp - i));
        const std::size_t semi = raw.find(';', amp);
        if (semi == std::string_view::npos || semi - amp > 12) {
            out += '&';
            i = amp + 1;
            continue;
        }
        const std::string_view ent = raw.substr(amp + 1, semi - amp - 1);
        std::uint32_t code = 0;
        if (ent == "amp")
            code = '&';
        else if (ent == "lt")
            code = '<';
        else if (ent == "gt")
            code = '>';
        else if (ent == "quot")
            code = '"';
        else if (ent == "apos")
            code = '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            // Character references: &#233; and &#xE9; both give U+00E9. A non-digit gives U+FFFD,
            // as in &#12a;. So does any further digit once the value has passed U+10FFFF. A value
            // that ends just above that limit is replaced by appendUtf8.
            const bool hex = ent[1] == 'x' || ent[1] == 'X';
            for (char c : ent.substr(hex ? 2 : 1)) {
                int d = -1;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                if (d < 0 || code > 0x10FFFF) {
                    code = 0xFFFD;
                    break;
                }
                code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
            }
        } else if (lenient_) {
            code = htmlEntity(ent);
        }
        // Unknown names, and references with no digits or with value 0, are left as written: an
        // '&' is emitted and the rest is copied as ordinary text.
        if (code == 0) {
            out += '&';
            i = amp + 1;
            continue;
        }
        appendUtf8(out, code);
        i = semi + 1;
    }
}

// Linear scan of the current tag's attributes; when a name repeats, the first one is returned.
std::string_view TXmlPull::attribute(std::string_view local, bool* found) const {
    for (std::size_t i = 0; i < attributeCount_; ++i) {
        if (attributes_[i].name == local) {
            if (found)
                *found = true;
            return attributes_[i].value;
        }
    }
    if (found)
        *found = false;
    return {};
}

// Comments, CDATA (handed out as text by next), DOCTYPE and processing instructions.
void TXmlPull::skipSpecial() {
    // head starts at the '<' and holds everything now buffered after it.
    const std::string_view head(buffer_.data() + pos_, buffer_.size() - pos_);
    std::size_t end = std::string::npos;
    std::size_t tail = 1;
    if (head.substr(0, 4) == "<!--") {
        end = find("-->", 4);
        tail = 3;
    } else if (head[1] == '?') {
        end = find("?>", 2);
        tail = 2;
    } else {
        // DOCTYPE, with an internal subset in brackets.
        const std::size_t close = find('>', 2);
        const std::size_t bracket = close == std::string::npos
                                        ? std::string::npos
                                        : std::string_view(buffer_).substr(pos_, close).find('[');
        if (bracket != std::string::npos) {
            end = find("]>", bracket);
            tail = 2;
        } else {
            end = close;
        }
    }
    if (end == std::string::npos)
        fail("XML mal formado: una marca sin cerrar");
    // end is where the closing sequence starts and tail is its length, so pos_ lands just after
    // it.
    pos_ += end + tail;
}

void TXmlPull::readTag(std::size_t end) {
    // buffer_[pos_] is '<', buffer_[pos_ + end] is '>'.
    const char* p = buffer_.data() + pos_ + 1;
    const char* stop = buffer_.data() + pos_ + end;
    // A '/' just before '>' marks <a/> and is left out of the name and attribute scan.
    selfClosing_ = stop > p && stop[-1] == '/';
    if (selfClosing_)
        --stop;
    const char* nameStart = p;
    while (p < stop && !isSpace(*p))
        ++p;
    if (p == nameStart)
        fail("XML mal formado: una marca sin nombre");
    const std::string_view full(nameStart, static_cast<std::size_t>(p - nameStart));
    // Only strict mode tracks open elements. A self-closing tag never opens one, so it needs no
    // end tag to match.
    if (!lenient_ && !selfClosing_) {
        if (static_cast<int>(depth_) >= kMaxDepth)
            fail("XML mal formado: demasiados elementos anidados");
        if (depth_ == open_.size())
            open_.emplace_back();
        // open_ only grows to the deepest level reached and is reused below depth_.
        open_[depth_++] = nameHash(full);
    }
    // The stores of the previous tag are recycled from here on, which ends the life of its decoded
    // values.
    decodedCount_ = 0;
    const std::size_t colon = full.rfind(':');
    // The prefix is dropped, so "x:row" gives "row". The hash, however, covers the full prefixed
    // name, so the end tag must carry the same prefix.
    name_ = colon == std::string_view::npos ? full : full.substr(colon + 1);
    if (lenient_) {
        nameStore_.assign(name_);
        toLower(nameStore_);
        name_ = nameStore_;
    }

    attributeCount_ = 0;
    for (;;) {
        while (p < stop && isSpace(*p))
            ++p;
        if (p >= stop)
            break;
        const char* an = p;
        while (p < stop && *p != '=' && !isSpace(*p))
            ++p;
        std::string_view attrName(an, static_cast<std::size_t>(p - an));
        while (p < stop && isSpace(*p))
            ++p;
        std::string_view raw;
        // A quoted value runs to the same quote character, so a="x'y" gives x'y. Either quote kind
        // may be used.
        if (p < stop && *p == '=') {
            ++p;
            while (p < stop && isSpace(*p))
                ++p;
            if (p < stop && (*p == '"' || *p == '\'')) {
                const char q = *p++;
                const char* vs = p;
                while (p < stop && *p != q)
                    ++p;
                raw = std::string_view(vs, static_cast<std::size_t>(p - vs));
                if (p < stop)
                    ++p;
            } else if (lenient_) {
                const char* vs = p;
                while (p < stop && !isSpace(*p))
                    ++p;
                raw = std::string_view(vs, static_cast<std::size_t>(p - vs));
            } else {
                fail("XML mal formado: un atributo sin comillas");
            }
        } else if (!lenient_) {
            fail("XML mal formado: un atributo sin valor");
        }
        const std::size_t ac = attrName.rfind(':');
        if (ac != std::string_view::npos)
            attrName = attrName.substr(ac + 1);
        if (lenient_) {
            std::string& lower = scratch();
            lower.assign(attrName);
            toLower(lower);
            attrName = lower;
        }
        // Only values containing '&' are decoded into a store; the others stay views into buffer_.
        if (raw.find('&') != std::string_view::npos) {
            std::string& value = scratch();
            decode(raw, value);
            raw = value;
        }
        if (attributeCount_ == attributes_.size())
            attributes_.emplace_back();
        attributes_[attributeCount_++] = {attrName, raw};
    }
    pos_ += end + 1;
    ++elements_;
    // A self-closing tag queues an End event, which the following next() returns.
    pendingEnd_ = selfClosing_;
}

TXmlPull::Event TXmlPull::next() {
    // Returns the End queued by a self-closing tag; name_ still holds that tag's name.
    if (pendingEnd_) {
        pendingEnd_ = false;
        selfClosing_ = true;
        return Event::End;
    }
    for (;;) {
        if (!ensure(1)) {
            // In strict mode, input that ends while elements are still open is an error, not an
            // Eof.
            if (depth_ > 0)
                fail("XML mal formado: el documento termina con " + std::to_string(depth_) +
                     " elementos sin cerrar");
            return Event::Eof;
        }
        // Text runs up to the next '<'. If none is buffered, fill continues until one appears, the
        // input ends, or kTextPiece bytes are waiting. At most kTextPiece bytes go out in this
        // event, and the rest follow as further Text events.
        if (buffer_[pos_] != '<') {
            std::size_t lt = 0;
            for (std::size_t from = 0;;) {
                const void* hit =
                    std::memchr(buffer_.data() + pos_ + from, '<', buffer_.size() - pos_ - from);
                if (hit) {
                    lt = static_cast<const char*>(hit) - buffer_.data() - pos_;
                    break;
                }
                from = buffer_.size() - pos_;
                if (from >= kTextPiece || !fill()) {
                    lt = buffer_.size() - pos_;
                    break;
                }
            }
            const std::size_t take = std::min(lt, kTextPiece);
            const std::string_view raw(buffer_.data() + pos_, take);
            // Text without '&' is handed out as a view, with no copy.
            if (raw.find('&') == std::string_view::npos) {
                text_ = raw;
            } else {
                decode(raw, textStore_);
                text_ = textStore_;
            }
            pos_ += take;
            return Event::Text;
        }
        if (!ensure(2))
            fail("XML mal formado: el documento termina dentro de una marca");
        const char second = buffer_[pos_ + 1];
        if (lenient_ && !(std::isalpha(static_cast<unsigned char>(second)) || second == '/' ||
                          second == '!' || second == '?')) {
            // "a < b" in an HTML page is text, as browsers show it.
            text_ = std::string_view(buffer_.data() + pos_, 1);
            ++pos_;
            return Event::Text;
        }
        if (second == '!') {
            // ensure may fall short near the end of input. The comparison is limited to the bytes
            // present, so a short tail just fails to match CDATA and goes on to skipSpecial.
            ensure(9);
            if (std::string_view(buffer_.data() + pos_,
                                 std::min<std::size_t>(9, buffer_.size() - pos_)) == "<![CDATA[") {
                const std::size_t end = find("]]>", 9);
                if (end == std::string::npos)
                    fail("XML mal formado: CDATA sin cerrar");
                // CDATA content goes out raw in one Text event, with no entity decoding.
                text_ = std::string_view(buffer_.data() + pos_ + 9, end - 9);
                pos_ += end + 3;
                return Event::Text;
            }
            skipSpecial();
            continue;
        }
        if (second == '?') {
            skipSpecial();
            continue;
        }
        const std::size_t end = [&]() -> std::size_t {
            // The tag ends at the first '>' outside quotes: skip quoted values pair by pair.
            for (std::size_t from = 1;;) {
                const std::size_t gt = find('>', from);
                // End tags carry no attributes, so their first '>' ends them.
                if (gt == std::string::npos || second == '/')
                    return gt;
                const char* b = buffer_.data() + pos_;
                std::size_t q = from;
                while (q < gt && b[q] != '"' && b[q] != '\'')
                    ++q;
                // If no quote comes before this '>', the '>' closes the tag. Otherwise the search
                // resumes after the matching quote, which skips the '>' inside a="x>y".
                if (q == gt)
                    return gt;
                const std::size_t close = find(buffer_[pos_ + q], q + 1);
                if (close == std::string::npos)
                    return close;
                from = close + 1;
            }
        }();
        if (end == std::string::npos)
            fail("XML mal formado: una marca sin cerrar");
        if (second == '/') {
            // The end tag's name, without "</" and without trailing spaces.
            std::string_view full(buffer_.data() + pos_ + 2, end - 2);
            while (!full.empty() && isSpace(full.back()))
                full.remove_suffix(1);
            if (!lenient_) {
                // Strict mode requires the end tag to close the innermost open element.
                if (depth_ == 0 || open_[depth_ - 1] != nameHash(full))
                    fail("XML mal formado: </" + std::string(full) +
                         "> no cierra el elemento abierto");
                --depth_;
            }
            const std::size_t colon = full.rfind(':');
            name_ = colon == std::string_view::npos ? full : full.substr(colon + 1);
            if (lenient_) {
                nameStore_.assign(name_);
                toLower(nameStore_);
                name_ = nameStore_;
            }
            // A written end tag clears the selfClosing_ flag that a queued End sets.
            selfClosing_ = false;
            pos_ += end + 1;
            return Event::End;
        }
        readTag(end);
        return Event::Start;
    }
}

// After a self-closing Start, only the queued End is left to consume. Otherwise nested Starts and
// Ends are counted until the element's own End. At Eof it returns; in strict mode, next has
// already thrown there because elements are still open.
void TXmlPull::skipElement() {
    if (selfClosing_) {
        next();
        return;
    }
    for (int depth = 1; depth > 0;) {
        switch (next()) {
            case Event::Start:
                ++depth;
                break;
            case Event::End:
                --depth;
                break;
            case Event::Eof:
                return;
            case Event::Text:
                break;
        }
    }
}

// Moves pos_ to the '<' of the first "</element", compared case-insensitively, without producing
// events; the following next() reads that end tag. Only the input is lowered, so `element` must be
// given in lower case. When no '<' remains, the whole buffer is consumed.
void TXmlPull::skipRawText(std::string_view element) {
    const std::string close = "</" + std::string(element);
    for (;;) {
        const std::size_t at = find('<', 0);
        if (at == std::string::npos) {
            pos_ = buffer_.size();
            return;
        }
        pos_ += at;
        if (!ensure(close.size()))
            return;
        std::string head(buffer_.data() + pos_, close.size());
        std::transform(head.begin(), head.end(), head.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
        if (head == close)
            return;
        ++pos_;
    }
}

// The offset lives in a shared_ptr, so copies of the std::function share one read position. The
// lambda keeps only the view, so the bytes must outlive the source.
TXmlPull::Source memorySource(std::string_view bytes) {
    auto offset = std::make_shared<std::size_t>(0);
    return [bytes, offset](char* buffer, std::size_t capacity) {
        const std::size_t n = std::min(capacity, bytes.size() - *offset);
        std::memcpy(buffer, bytes.data() + *offset, n);
        *offset += n;
        return n;
    };
}
