#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A pull scanner for the spreadsheet formats' XML: it reads its input in chunks from a source
// and hands out one event at a time, so a sheet is never held whole as a document tree.
// Names are given without their prefix ("x:row" is "row"). Comments, processing
// instructions and DOCTYPE are skipped; only the five XML entities and character references
// are expanded, so a file cannot grow through entity definitions.
//
// The lenient mode reads HTML as browsers accept it: names in lower case, attributes without
// quotes or value, common named entities, end tags that do not match.

// Malformed input or a failing source; `what` is in Spanish.
struct TXmlError {
    std::string what;
};

class TXmlPull {
  public:
    // Fills `buffer` with up to `capacity` bytes; 0 at the end. Failures throw TXmlError.
    using Source = std::function<std::size_t(char* buffer, std::size_t capacity)>;
    enum class Event { Start, End, Text, Eof };

    explicit TXmlPull(Source source, bool lenient = false);

    Event next();
    // Local name of the current Start or End event.
    std::string_view name() const { return name_; }
    // A Start event of an element written as <a/>; an End event follows at once.
    bool selfClosing() const { return selfClosing_; }
    // Decoded text of the current Text event (whitespace included).
    std::string_view text() const { return text_; }
    // Decoded value of an attribute of the current Start event by local name; `found` tells an
    // absent attribute from an empty one.
    std::string_view attribute(std::string_view local, bool* found = nullptr) const;
    // Start events so far.
    std::uint64_t elements() const { return elements_; }
    int depth() const { return static_cast<int>(depth_); }
    // Consumes events up to the end of the element whose Start was just read.
    void skipElement();
    // Lenient mode: skips the raw text of <script> or <style> up to its end tag.
    void skipRawText(std::string_view element);

    // A single tag or text run longer than this is refused as malformed.
    static constexpr std::size_t kMaxToken = 16u << 20;
    static constexpr int kMaxDepth = 256;

  private:
    bool fill();
    // Makes sure `count` bytes from pos_ are buffered; false at end of input.
    bool ensure(std::size_t count);
    // Position of `c` (or of the sequence `seq`) from pos_ + from, filling as needed; npos at end.
    std::size_t find(char c, std::size_t from);
    std::size_t find(std::string_view seq, std::size_t from);
    void readTag(std::size_t end);
    void skipSpecial();
    [[noreturn]] void fail(const std::string& why) const;
    void decode(std::string_view raw, std::string& out) const;
    // A store for one decoded or lower-cased piece of the current tag.
    std::string& scratch();

    Source source_;
    bool lenient_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool atEnd_ = false;
    std::uint64_t consumed_ = 0;  // bytes dropped from the front of buffer_

    // Names, attributes and texts are views into buffer_, valid until the next call to next();
    // what had to be decoded or lower-cased lives in the stores below.
    std::string_view name_;
    std::string_view text_;
    std::string textStore_;
    std::string nameStore_;
    bool selfClosing_ = false;
    bool pendingEnd_ = false;
    struct Attribute {
        std::string_view name;
        std::string_view value;
    };
    std::vector<Attribute> attributes_;
    std::size_t attributeCount_ = 0;
    std::deque<std::string> decoded_;  // stable addresses for decoded or lower-cased pieces
    std::size_t decodedCount_ = 0;
    // Hashes of the open elements' names (the first depth_), to match end tags cheaply.
    std::vector<std::uint64_t> open_;
    std::size_t depth_ = 0;
    std::uint64_t elements_ = 0;
};

// A source over a block of memory, for small parts and tests.
TXmlPull::Source memorySource(std::string_view bytes);
