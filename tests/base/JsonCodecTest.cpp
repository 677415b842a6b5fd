/*
 * Drives the JSON codec through a small record that is written and read back by a matching pair of
 * functions. encode builds the object, json::compact turns it into bytes, and decodeBytes takes
 * bytes to a Result that holds either a Record or an error text. The tests compare exact bytes,
 * round trips and rejected input; two more check the date conversions and the rounding rules
 * directly. The key and case names in encode and decodeRecord must stay in step, or the round
 * trips fail.
 */
#include "base/JsonCodec.h"
#include "base/Rounding.h"

#include <gtest/gtest.h>

#include <limits>
#include <variant>

using namespace veltrano;

namespace {

// A small own-file type that uses every form of the codec.
enum class Reason { Auto, Manual };
struct Ready {
    bool operator==(const Ready&) const = default;
};
struct Waiting {
    bool offline;
    bool operator==(const Waiting&) const = default;
};
struct Paused {
    Reason reason;
    bool operator==(const Paused&) const = default;
};
using State = std::variant<Ready, Waiting, Paused>;

struct Record {
    qint64 count = 0;
    std::optional<QString> note;
    Instant at = 0;
    State state = Ready{};
    bool operator==(const Record&) const = default;
};

// An empty note leaves its key out, while the other three keys are written for every record. The
// state becomes an object whose single key names the case, with the payload beneath it; the one
// unnamed payload value of Paused goes under _0.
QJsonObject encode(const Record& r)
{
    json::Writer w;
    w.set("count", r.count).setOptional("note", r.note).setDate("at", r.at);
    QJsonObject state;
    if (std::holds_alternative<Ready>(r.state))
        state = json::caseObject("ready");
    else if (auto* waiting = std::get_if<Waiting>(&r.state))
        state = json::caseObject("waiting", {{"offline", waiting->offline}});
    else
        state = json::caseObject("paused", {{"_0", std::get<Paused>(r.state).reason == Reason::Auto ? "auto" : "manual"}});
    w.set("state", state);
    return w.object();
}

// This function tests for no failure itself: json::decode, which runs it, reports a failed read
// through its Result, and the Record counts only when that succeeded.
Record decodeRecord(const QJsonValue& root)
{
    json::Reader r(root);
    Record out;
    out.count = r.integer("count");
    out.note = r.optionalString("note");
    out.at = r.date("at");
    // The listed names are the ones encode writes. The final else takes anything but the first two
    // as paused, so a name added to this list needs its own branch before it.
    const auto state = json::readCase(r.required("state"), {"ready", "waiting", "paused"}, r.childPath("state"));
    if (state.name == "ready")
        out.state = Ready{};
    else if (state.name == "waiting")
        out.state = Waiting{state.payload.boolean("offline")};
    else
        out.state = Paused{json::rawValue(state.payload.required("_0"), {"auto", "manual"}, "_0") == "auto" ? Reason::Auto
                                                                                                             : Reason::Manual};
    return out;
}

Result<Record, QString> decodeBytes(const QByteArray& bytes)
{
    return json::decode(bytes, decodeRecord);
}

} // namespace

// GCC 12 at -O2 and above wrongly reports the case table's optional as maybe
// uninitialized where the table is destroyed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
TEST(JsonCodec, Encodings)
{
    struct Case {
        Record record;
        QByteArray expected;
    };
    // QJsonObject keeps its keys sorted, so at comes before count in the expected bytes although
    // encode sets count first.
    const Case cases[] = {
        {{3, std::nullopt, 725760000.0, Ready{}}, R"({"at":725760000,"count":3,"state":{"ready":{}}})"},
        {{3, QString("hi"), 1.5, Waiting{true}}, R"({"at":1.5,"count":3,"note":"hi","state":{"waiting":{"offline":true}}})"},
        {{-1, std::nullopt, -0.25, Paused{Reason::Auto}}, R"({"at":-0.25,"count":-1,"state":{"paused":{"_0":"auto"}}})"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = json::compact(encode(c.record));
        EXPECT_EQ(bytes, c.expected);
        const auto back = decodeBytes(bytes);
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(*back, c.record);
    }
}
#pragma GCC diagnostic pop

TEST(JsonCodec, NullOptionalReadsAsAbsentAndUnknownKeysAreIgnored)
{
    const auto r = decodeBytes(R"({"count":1,"note":null,"at":0,"state":{"ready":{}},"extra":[1,2]})");
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->note.has_value());
}

TEST(JsonCodec, CaseObjectNeedsExactlyOneKnownCaseAndIgnoresOtherKeys)
{
    struct Case {
        const char* state;
        std::optional<State> expected; // none: the file does not read
    };
    // Only listed case names count: one of them must be present, and keys such as note or since
    // are passed over. Two listed names fail, and so does ready with null, even with another key
    // holding an object beside it.
    const Case cases[] = {
        {R"({"ready":{}})", Ready{}},
        {R"({"ready":{},"note":1})", Ready{}},
        {R"({"since":2,"waiting":{"offline":true},"why":{}})", Waiting{true}},
        {R"({"paused":{"_0":"manual","extra":true}})", Paused{Reason::Manual}},
        {R"({})", std::nullopt},
        {R"({"note":1})", std::nullopt},
        {R"({"sleeping":{}})", std::nullopt},
        {R"({"ready":{},"waiting":{"offline":true}})", std::nullopt},
        {R"({"ready":{},"paused":{"_0":"auto"},"note":1})", std::nullopt},
        {R"({"ready":null,"note":{}})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto r = decodeBytes(QByteArray(R"({"count":1,"at":0,"state":)") + c.state + "}");
        if (c.expected) {
            ASSERT_TRUE(r.ok()) << c.state << ": " << r.error().toStdString();
            EXPECT_EQ(r->state, *c.expected) << c.state;
        } else {
            EXPECT_FALSE(r.ok()) << c.state;
        }
    }
}

TEST(JsonCodec, StrictReadingFailures)
{
    // A missing or null required value is an error, although Record has defaults for these
    // members.
    const char* cases[] = {
        R"({"note":"x","at":0,"state":{"ready":{}}})",                      // missing required key
        R"({"count":1.5,"at":0,"state":{"ready":{}}})",                     // integer with a fraction
        R"({"count":"1","at":0,"state":{"ready":{}}})",                     // wrong type
        R"({"count":1,"at":0,"state":{}})",                                 // no case key
        R"({"count":1,"at":0,"state":{"ready":{},"waiting":{"offline":true}}})", // two case keys
        R"({"count":1,"at":0,"state":{"sleeping":{}}})",                    // unknown case
        R"({"count":1,"at":0,"state":{"paused":{"_0":"tired"}}})",          // unknown raw value
        R"({"count":1,"at":0,"state":{"waiting":{}}})",                     // payload element missing
        R"({"count":1,"at":0,"state":"ready"})",                            // case not an object
        R"({"count":1,"at":null,"state":{"ready":{}}})",                    // null required value
        R"([1,2])",                                                         // root not an object
        R"({"count":1,"at":0,"state":{"ready":{}})",                        // truncated
        "",                                                                 // empty file
    };
    for (const char* bytes : cases) {
        const auto r = decodeBytes(bytes);
        EXPECT_FALSE(r.ok()) << bytes;
        if (!r.ok()) {
            EXPECT_FALSE(r.error().isEmpty());
        }
    }
}

TEST(JsonCodec, DatesAreSecondsSince2001)
{
    // From 1 January 2001 to 1 January 2024 is 8400 days: 23 times 365, plus 5 leap days. Times
    // 86400 that gives 725760000 seconds. The Unix count at the start of 2001 is 978307200, the
    // shift between the two scales.
    const QDateTime newYear2024(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(instantFromDateTime(newYear2024), 725760000.0);
    EXPECT_EQ(dateTimeFromInstant(725760000.0), newYear2024);
    EXPECT_EQ(instantFromUnix(978307200.0), 0.0);
    EXPECT_EQ(unixFromInstant(725760000.5), 1704067200.5);
    EXPECT_EQ(json::compact(QJsonObject{{"d", json::dateValue(725760000.0)}}), QByteArray(R"({"d":725760000})"));
}

TEST(Rounding, BothRulesAtTheHalves)
{
    struct Case {
        double x, away, even;
    };
    // 2.5 tells the rules apart, giving 3 and 2; 3.5 gives 4 under both, because its even
    // neighbour is also the one farther from zero.
    for (const Case c : {Case{2.5, 3, 2}, Case{3.5, 4, 4}, Case{-2.5, -3, -2}, Case{0.5, 1, 0}, Case{1.4, 1, 1}, Case{-0.6, -1, -1}}) {
        EXPECT_EQ(roundHalfAway(c.x), c.away) << c.x;
        EXPECT_EQ(roundHalfEven(c.x), c.even) << c.x;
    }
}

// A saturated counter is written as the largest 64-bit integer; as a double it
// is 2^63, which is out of range, so only the integer as parsed tells them apart.
TEST(JsonCodec, IntegersAtTheEndsOf64BitsReadBack)
{
    // The third value is 2^53 + 1, which a double cannot hold and would round to 9007199254740992,
    // so it shows that integers are not read through a double.
    for (const qint64 count : {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                               qint64(9007199254740993)}) {
        const Record record{count, std::nullopt, 0, Ready{}};
        const auto back = decodeBytes(json::compact(encode(record)));
        ASSERT_TRUE(back.ok()) << count << ": " << back.error().toStdString();
        EXPECT_EQ(back->count, count);
    }
    // The first value is one past the largest 64-bit integer. The fourth has a fraction that a
    // double loses, since it rounds to 2^63, and it must still be refused.
    for (const char* count : {"9223372036854775808", "-1e19", "1e19", "9223372036854775807.5", "0.5"}) {
        const QByteArray bytes = QByteArray(R"({"at":0,"state":{"ready":{}},"count":)") + count + '}';
        EXPECT_FALSE(decodeBytes(bytes).ok()) << count;
    }
}
