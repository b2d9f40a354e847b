/*
 * Streaming JSON writer. Every call appends text to buf_. A stack of levels records whether each
 * open container is still empty, which decides between "\n" and ",\n" before an item and whether
 * the closing bracket goes on a line of its own. After a key, the next value goes on the same
 * line. Once the buffer reaches kBloque, it is flushed when a container closes; whatever remains
 * is flushed by the destructor. Every end call must match an open begin.
 */
#include "cli/JsonCli.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/CliCommand.h"

namespace {

// 64 KiB. Size is checked only when a container closes, so the buffer can grow past this between
// closes.
constexpr std::size_t kBloque = 1 << 16;

}  // namespace

TJsonCli::~TJsonCli() {
    buf_.push_back('\n');
    if (destino_)
        destino_->append(buf_);
    else
        writeOut(buf_);
}

void TJsonCli::vaciarSiLleno() {
    if (buf_.size() < kBloque)
        return;
    if (destino_)
        destino_->append(buf_);
    else
        writeOut(buf_);
    buf_.clear();
}

// The separator and indentation before a value in an array, or nothing after a key.
void TJsonCli::antes() {
    // A value right after a key gets no separator, because it follows the ": ".
    if (tras_clave_) {
        tras_clave_ = false;
        return;
    }
    if (niveles_.empty())
        return;
    Nivel& n = niveles_.back();
    // The first item of a container gets only a newline, and later items get ",\n". Indentation is
    // two spaces per open level: inside an object that sits in an array, that is four spaces.
    buf_.append(n.vacio ? "\n" : ",\n");
    n.vacio = false;
    buf_.append(2 * niveles_.size(), ' ');
}

void TJsonCli::cerrar(char c) {
    // An empty container closes straight after its opening bracket, as "{}" or "[]". Otherwise the
    // bracket goes on a new line at the parent's indentation.
    const bool vacio = niveles_.back().vacio;
    niveles_.pop_back();
    if (!vacio) {
        buf_.push_back('\n');
        buf_.append(2 * niveles_.size(), ' ');
    }
    buf_.push_back(c);
    vaciarSiLleno();
}

TJsonCli& TJsonCli::beginObject() {
    antes();
    buf_.push_back('{');
    niveles_.push_back({});
    return *this;
}

TJsonCli& TJsonCli::endObject() {
    cerrar('}');
    return *this;
}

TJsonCli& TJsonCli::beginArray() {
    antes();
    buf_.push_back('[');
    niveles_.push_back({});
    return *this;
}

TJsonCli& TJsonCli::endArray() {
    cerrar(']');
    return *this;
}

TJsonCli& TJsonCli::key(std::string_view name) {
    antes();
    escapar(name);
    buf_.append(": ");
    tras_clave_ = true;
    return *this;
}

TJsonCli& TJsonCli::texto(const QString& value) {
    antes();
    escapar(QStringView(value));
    return *this;
}

TJsonCli& TJsonCli::texto(std::string_view utf8) {
    antes();
    escapar(utf8);
    return *this;
}

TJsonCli& TJsonCli::numero(double value) {
    antes();
    // Non-finite values are written as null. nlohmann's to_chars gives the shortest form that
    // reads back to the same double and adds ".0" to whole numbers, so 2 is written as "2.0".
    if (!std::isfinite(value)) {
        buf_.append("null");
        return *this;
    }
    char digits[64];
    char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
    buf_.append(digits, end);
    return *this;
}

TJsonCli& TJsonCli::entero(std::int64_t value) {
    antes();
    char digits[24];
    // 24 bytes hold the 20 characters of the most negative int64.
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    buf_.append(digits, r.ptr);
    return *this;
}

TJsonCli& TJsonCli::logico(bool value) {
    antes();
    buf_.append(value ? "true" : "false");
    return *this;
}

TJsonCli& TJsonCli::nulo() {
    antes();
    buf_.append("null");
    return *this;
}

// UTF-16 straight into escaped UTF-8, as QString::toStdString and the escaping below would give.
void TJsonCli::escapar(QStringView s) {
    const std::size_t inicio = buf_.size();
    buf_.push_back('"');
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\') {
                buf_.push_back(static_cast<char>(c));
            } else {
                const char ascii[1] = {static_cast<char>(c)};
                escaparAscii(std::string_view(ascii, 1));
            }
        } else if (c < 0x800) {
            buf_.push_back(static_cast<char>(0xC0 | (c >> 6)));
            buf_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0xD800 || c > 0xDFFF) {
            buf_.push_back(static_cast<char>(0xE0 | (c >> 12)));
            buf_.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            buf_.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (p[++i] - 0xDC00);
            buf_.push_back(static_cast<char>(0xF0 | (u >> 18)));
            buf_.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
            buf_.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            buf_.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            // A lone surrogate: Qt's own conversion decides what it becomes.
            buf_.resize(inicio);
            escapar(s.toString().toStdString());
            return;
        }
    }
    buf_.push_back('"');
}

void TJsonCli::escaparAscii(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                buf_.append("\\\"");
                break;
            case '\\':
                buf_.append("\\\\");
                break;
            case '\b':
                buf_.append("\\b");
                break;
            case '\f':
                buf_.append("\\f");
                break;
            case '\n':
                buf_.append("\\n");
                break;
            case '\r':
                buf_.append("\\r");
                break;
            case '\t':
                buf_.append("\\t");
                break;
            default:
                buf_.append("\\u00");
                buf_.push_back(kHex[c >> 4]);
                buf_.push_back(kHex[c & 15]);
        }
    }
}

void TJsonCli::escapar(std::string_view s) {
    buf_.push_back('"');
    std::size_t desde = 0;
    // Runs of bytes that need no escape are copied in one append. Bytes from 0x80 up pass through,
    // so UTF-8 input stays as it is. For example, "a\nb" copies "a", writes \n, then copies "b".
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        buf_.append(s.data() + desde, i - desde);
        escaparAscii(s.substr(i, 1));
        desde = i + 1;
    }
    buf_.append(s.data() + desde, s.size() - desde);
    buf_.push_back('"');
}
