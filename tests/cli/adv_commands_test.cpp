/*
 * Binds keys to advanced functions through the command line and reads them back as JSON, as text
 * and as raw request bytes. Setting and reading are separate commands, so a value read back has
 * outlived the command that stored it. Two-key functions get extra checks, because one command
 * writes a mirrored record to each key of the pair.
 */
#include "sim_cli_fixture.h"

using namespace vantrel::test;

namespace {

using AdvCommands = SimCliTest;

// One binding: set[0] is the key position, which the test reuses for adv get, and data is the
// exact object expected back.
struct SingleKeyCase {
    QStringList set; // after "adv set"
    const char* type;
    QJsonObject data;
};

TEST_F(AdvCommands, EachSingleKeyKindReadsBack) {
    // Codes and bitmaps may be typed in hex but come back as plain numbers: 0x2C is 44. The tgl
    // kind has a single code, so its kcs is a number and not an array.
    const std::vector<SingleKeyCase> cases = {
        {{"2-3", "dks", "--codes", "4,0,0x2C,5", "--bitmaps", "1,0x18,0,128", "--travels", "1.5,3"},
         "dks",
         {{"kcs", intArray({4, 0, 44, 5})},
          {"trps", intArray({1, 0x18, 0, 128})},
          {"dbs", QJsonArray{1.5, 3}}}},
        {{"1-1", "mpt", "--codes", "4,5,6", "--depths", "0.5,1.25,3.999"},
         "mpt",
         {{"kcs", intArray({4, 5, 6})}, {"dbs", QJsonArray{0.5, 1.25, 3.999}}}},
        {{"1-2", "mt", "--tap", "4", "--hold", "0xE1", "--time", "200"},
         "mt",
         {{"kcs", intArray({4, 0xE1})}, {"time", 200}}},
        {{"1-3", "tgl", "--code", "0x39", "--time", "32767"},
         "tgl",
         {{"kcs", 0x39}, {"time", 32767}}},
        {{"1-4", "end", "--press", "4", "--release", "5", "--delay", "30"},
         "end",
         {{"kcs", intArray({4, 5})}, {"delay", 30}}},
    };
    for (const auto& c : cases) {
        const QString where = c.set.join(' ');
        const QJsonObject echo = json(QStringList{"adv", "set"} + c.set).toObject();
        EXPECT_EQ(echo["type"].toString(), c.type) << where.toStdString();
        const QJsonObject read = json({"adv", "get", c.set[0]}).toObject();
        EXPECT_EQ(read["type"].toString(), c.type) << where.toStdString();
        EXPECT_EQ(read["data"].toObject(), c.data) << where.toStdString();
    }

    // The DKS frame of row 2, column 3 as the keyboard receives it.
    const QString trace = this->trace({"adv", "set", "2-3", "dks", "--codes", "4,0,0,0",
                                       "--bitmaps", "1,0,0,0", "--travels", "1.5,3"});
    // After row 02, column 03 and kind 01 come four 16-bit codes, low byte first, then four
    // one-byte bitmaps, then the travels in micrometres: 1.5 mm is 1500, or 0x05DC, sent as dc 05,
    // and 3 mm is 3000, sent as b8 0b.
    EXPECT_TRUE(trace.contains("-> [0] 06 02 02 03 01 04 00 00 00 00 00 00 00 01 00 00 00 dc 05 "
                               "b8 0b 00"))
        << trace.toStdString();

    // Deleting reports the kind none, and a later get leaves out data altogether instead of
    // returning an empty object.
    const QJsonObject deleted = json({"adv", "delete", "1-4"}).toObject();
    EXPECT_EQ(deleted["type"].toString(), "none");
    EXPECT_FALSE(json({"adv", "get", "1-4"}).toObject().contains("data"));
}

TEST_F(AdvCommands, SocdPairIsStoredOnBothKeys) {
    const QString trace = this->trace({"adv", "set", "3-1", "socd", "--partner", "3-3", "--codes",
                                       "4,7", "--delay", "0", "--mode", "a"});
    // One command sends two frames. The second goes to the partner key 3-3, with the position
    // pointing back to 3-1, the codes swapped to 7 and 4, and the mode byte 01 turned into 02.
    EXPECT_TRUE(trace.contains("-> [0] 06 02 03 01 06 03 03 04 00 07 00 00 00 01 00"));
    EXPECT_TRUE(trace.contains("-> [0] 06 02 03 03 06 03 01 07 00 04 00 00 00 02 00"));

    // Seen from key B, key A's priority is "the partner has priority".
    const QJsonObject a = json({"adv", "get", "3-1"}).toObject();
    const QJsonObject b = json({"adv", "get", "3-3"}).toObject();
    EXPECT_EQ(
        a["data"].toObject(),
        (QJsonObject{
            {"row2", 3}, {"col2", 3}, {"kcs", intArray({4, 7})}, {"delay", 0}, {"socdMode", 1}}));
    EXPECT_EQ(
        b["data"].toObject(),
        (QJsonObject{
            {"row2", 3}, {"col2", 1}, {"kcs", intArray({7, 4})}, {"delay", 0}, {"socdMode", 2}}));

    const CliRun text = run({"adv", "get", "3-3"});
    EXPECT_TRUE(text.out.contains("socd partner 3-1  codes 0x0007 0x0004  delay 0 ms  mode b"))
        << text.out.toStdString();
}

TEST_F(AdvCommands, RapidStrikePairIsStoredOnBothKeys) {
    const QJsonObject echo =
        json({"adv", "set", "3-1", "rs", "--partner", "3-3", "--codes", "4,7", "--delay", "12"})
            .toObject();
    EXPECT_EQ(echo["type"].toString(), "rs");
    const QJsonObject b = json({"adv", "get", "3-3"}).toObject();
    EXPECT_EQ(b["type"].toString(), "rs");
    // The rs kind mirrors partner and codes as socd does, but it carries no mode, and the delay of
    // 12 is the same on both keys.
    EXPECT_EQ(b["data"].toObject(),
              (QJsonObject{{"row2", 3}, {"col2", 1}, {"kcs", intArray({7, 4})}, {"delay", 12}}));
}

} // namespace

namespace {

TEST_F(AdvCommands, ListShowsEveryBoundKeyWithItsKind) {
    EXPECT_EQ(json({"adv", "list"}).toArray().size(), 0);
    // The pair is set first although it lies on a later row, so the list order below cannot come
    // from the order of setting.
    json({"adv", "set", "3-1", "socd", "--partner", "3-3", "--codes", "4,7", "--delay", "0",
          "--mode", "a"});
    json({"adv", "set", "1-2", "mt", "--tap", "4", "--hold", "5", "--time", "200"});

    const QJsonArray listed = json({"adv", "list"}).toArray();
    QStringList seen;
    for (const auto& entry : listed) {
        const QJsonObject key = entry.toObject();
        seen << QStringLiteral("%1-%2 %3")
                    .arg(key["row"].toInt())
                    .arg(key["col"].toInt())
                    .arg(key["type"].toString());
    }
    // Row by row, each key with its kind; both keys of the pair.
    EXPECT_EQ(seen, (QStringList{"1-2 mt", "3-1 socd", "3-3 socd"}));

    const CliRun text = run({"adv", "list"});
    EXPECT_TRUE(text.out.contains("3 keys have an advanced function.")) << text.out.toStdString();
}

} // namespace
