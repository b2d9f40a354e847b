/*
 * Checks that TJsonCli, a streaming JSON writer driven by chained begin/key/value calls into a
 * std::string, produces exactly the bytes nlohmann::ordered_json dumps for the same document,
 * followed by one newline. Each case pairs a writing callback with the expected document. The
 * output is compared only after the writer's scope has closed. A second test writes 20000 objects
 * and compares the whole text, so any loss or reordering across the writer's internal blocks shows
 * up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli/JsonCli.h"

namespace {

using Json = nlohmann::ordered_json;

// The streamed bytes must be those of the document nlohmann used to dump.
TEST(JsonCli, SameBytesAsTheDocumentDump) {
    // A case holds a name for failure messages, the calls that write through the writer, and the
    // document those calls should match.
    struct Case {
        const char* name;
        std::function<void(TJsonCli&)> escribir;
        Json documento;
    };
    // Negative zero, 1e16, one third and quiet NaN are where number formatting differs most;
    // nlohmann dumps NaN as null, so the writer must do the same.
    const double kNumeros[] = {0.0,
                               -0.0,
                               1.0,
                               -1.0,
                               1234.56,
                               0.1,
                               1e-5,
                               123456789012345.0,
                               1e16,
                               9.2233720368547758e14,
                               -0.0001,
                               1.0 / 3.0,
                               std::numeric_limits<double>::quiet_NaN()};
    const Case cases[] = {
        {"empty object", [](TJsonCli& j) { j.beginObject().endObject(); }, Json::object()},
        {"empty array", [](TJsonCli& j) { j.beginArray().endArray(); }, Json::array()},
        {"nested with empty members",
         [](TJsonCli& j) {
             // Each call returns the writer, so calls chain; inside an object, key() must come
             // before each value or container.
             j.beginObject().key("a").beginArray().endArray().key("b").beginObject().endObject();
             j.key("c").beginArray().beginArray().texto("x").texto("y").endArray().endArray();
             j.key("d").nulo().key("e").logico(true).key("f").logico(false).endObject();
         },
         Json{{"a", Json::array()},
              {"b", Json::object()},
              {"c", Json::array({Json::array({"x", "y"})})},
              {"d", nullptr},
              {"e", true},
              {"f", false}}},
        {"integers",
         [](TJsonCli& j) {
             j.beginArray().entero(0).entero(-7).entero(std::numeric_limits<std::int64_t>::max());
             j.endArray();
         },
         Json::array({0, -7, std::numeric_limits<std::int64_t>::max()})},
        {"doubles",
         [&](TJsonCli& j) {
             j.beginArray();
             for (double d : kNumeros)
                 j.numero(d);
             j.endArray();
         },
         [&] {
             Json a = Json::array();
             for (double d : kNumeros)
                 a.push_back(d);
             return a;
         }()},
        {"escapes and non-ASCII",
         [](TJsonCli& j) {
             // The control characters, the quote and the backslash must be escaped as nlohmann
             // escapes them, while 0x7f and the non-ASCII characters pass through as raw UTF-8
             // because ensure_ascii is off.
             j.beginObject()
                 .key("t\"k")
                 .texto(QStringLiteral("a\"b\\c\nd\re\tf\bg\fh\x01i\x1f j\x7f ñ € 𝄞"))
                 .endObject();
         },
         Json{{"t\"k", "a\"b\\c\nd\re\tf\bg\fh\x01i\x1f j\x7f ñ € 𝄞"}}},
        {"lone surrogates as Qt converts them",
         [](TJsonCli& j) {
             // The expected strings go through Qt's own toStdString, so the writer must turn lone
             // surrogates into the same bytes Qt gives.
             j.beginArray().texto(QString(QChar(0xD800)) + QStringLiteral("x"));
             j.texto(QStringLiteral("y") + QChar(0xDC00)).endArray();
         },
         Json::array({(QString(QChar(0xD800)) + QStringLiteral("x")).toStdString(),
                      (QStringLiteral("y") + QChar(0xDC00)).toStdString()})},
    };
    for (const auto& c : cases) {
        std::string out;
        {
            // The block closes before `out` is read, so the writer is destroyed first and the
            // trailing newline is expected by then.
            TJsonCli j(&out);
            c.escribir(j);
        }
        // The dump uses an indent of 2 with spaces, ensure_ascii false for raw UTF-8, and replace,
        // which substitutes U+FFFD for invalid UTF-8 instead of throwing.
        EXPECT_EQ(out, c.documento.dump(2, ' ', false, Json::error_handler_t::replace) + "\n")
            << c.name;
    }
}

// Output longer than one block of the writer arrives whole and in order.
TEST(JsonCli, LongOutputKeepsItsOrder) {
    std::string out;
    Json documento = Json::array();
    {
        TJsonCli j(&out);
        j.beginArray();
        // Each i/7.0 (for example 1/7.0) needs many significant digits, which makes the output
        // long enough to span several writer blocks.
        for (int i = 0; i < 20000; ++i) {
            j.beginObject().key("i").entero(i).key("v").numero(i / 7.0).endObject();
            documento.push_back(Json{{"i", i}, {"v", i / 7.0}});
        }
        j.endArray();
    }
    EXPECT_EQ(out, documento.dump(2) + "\n");
}

}  // namespace
