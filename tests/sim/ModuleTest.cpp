// The simulated module in process: requests in, reply frames out.
#include <gtest/gtest.h>

#include "sim/Module.h"

namespace sim {
namespace {

// Sends one request and returns the messages that came back (LRC checked).
std::vector<std::string> Ask(Module& m, const std::string& request, int64_t now = 0) {
  m.Receive(Frame(request), now);
  FrameReader reader;
  return reader.Feed(m.TakeAll());
}

// Any count but one turns into a text such as "<0 replies>", so a comparison fails with the number
// of replies in its message.
std::string AskOne(Module& m, const std::string& request) {
  std::vector<std::string> replies = Ask(m, request);
  return replies.size() == 1 ? replies[0] : "<" + std::to_string(replies.size()) + " replies>";
}

TEST(Protocol, LrcAndFrame) {
  EXPECT_EQ(Lrc(""), "??");
  // The sum starts at 255 and each half is sent as 0x30 plus its value: with no text both halves
  // are 15, which is '?'. A byte of 0xFF cancels the start and leaves "00".
  EXPECT_EQ(Lrc(std::string(1, '\xFF')), "00");
  // 255 ^ '1' ^ 'R' ^ 'B' ^ '0' ^ '<' ^ '0' ^ '0'
  uint8_t x = 255;
  for (char c : std::string("1RB0<00")) x ^= static_cast<uint8_t>(c);
  // x ends as 0xD2, so the check characters are '=' (0x30 + 13) and '2'; STX and ETX are not
  // summed. The literal is split after \x02 because a hex escape would take the '1' as a further
  // digit.
  std::string expected = std::string("\x02" "1RB0<00" "\x03") + char(0x30 + (x >> 4)) +
                         char(0x30 + (x & 15));
  EXPECT_EQ(Frame("1RB0<00"), expected);
  // 3072 is 0x0C00, and the digit C is sent as 0x30 + 12, which is '<'. In the same way 1.0f is
  // 3F800000 and -2.5f is C0200000.
  EXPECT_EQ(Nibbles(3072, 2), "0<00");
  EXPECT_EQ(FloatNibbles(1.0f), "3?800000");
  EXPECT_EQ(NibbleFloat("<0200000"), -2.5f);
}

TEST(Protocol, FrameReaderResynchronises) {
  FrameReader r;
  std::string a = Frame("7RB00000000"), b = Frame("7W@0<00");
  std::string bad = Frame("7Wd0000");
  // Flipping the lowest bit of the last check character keeps it a valid digit, so only the
  // comparison of the LRC can refuse the frame.
  bad.back() ^= 1;
  // noise, a half frame abandoned by STX, a frame split in two, a bad LRC
  std::vector<std::string> got = r.Feed("xy" + std::string("\x02" "7RB") + a.substr(0, 5));
  EXPECT_TRUE(got.empty());
  got = r.Feed(a.substr(5) + bad + b);
  EXPECT_EQ(got, (std::vector<std::string>{"7RB00000000", "7W@0<00"}));
  // Only the complete frame with the wrong LRC is counted; the noise and the abandoned half frame
  // are not.
  EXPECT_EQ(r.BadFrames(), 1);
}

TEST(Module, PointerReadWriteAndReadBack) {
  Module m;
  // The read also sets the pointer from which the writes below go on. Its reply holds four bytes,
  // two characters each.
  EXPECT_EQ(AskOne(m, "1RB0<00"), "7RB00000000");
  EXPECT_EQ(m.Pointer(), 0x0C00);
  // A word: the reply carries the address written, the pointer moves 4.
  EXPECT_EQ(AskOne(m, "1W@12345678"), "7W@0<00");
  EXPECT_EQ(m.Pointer(), 0x0C04);
  // A text piece of 8 characters follows on at 0C04.
  EXPECT_EQ(AskOne(m, "1WAAbcdefgh"), "7WA0<04");
  EXPECT_EQ(m.Pointer(), 0x0C0C);
  EXPECT_EQ(AskOne(m, "1RB0<00"), "7RB12345678");
  EXPECT_EQ(AskOne(m, "1RC0<04"), "7RCAbcdefgh");
  EXPECT_EQ(m.Read(0x0C00, 4), std::string("\x12\x34\x56\x78"));
  // "1RC" leaves the pointer where "1RB" put it.
  EXPECT_EQ(m.Pointer(), 0x0C00);
}

TEST(Module, ShortWritesMoveThePointerByTheirBytes) {
  // Two characters make a byte, so one to four bytes move the pointer from 0C00 by one to four.
  struct Case {
    std::string data;
    uint16_t next;
  } cases[] = {{"12", 0x0C01}, {"1234", 0x0C02}, {"123456", 0x0C03}, {"12345678", 0x0C04}};
  for (const Case& c : cases) {
    Module m;
    AskOne(m, "1RB0<00");
    EXPECT_EQ(AskOne(m, "1W@" + c.data), "7W@0<00") << c.data;
    EXPECT_EQ(m.Pointer(), c.next) << c.data;
    // The next write reports where the short one left the pointer.
    EXPECT_EQ(AskOne(m, "1WAx"), "7WA" + Nibbles(c.next, 2)) << c.data;
  }
}

TEST(Module, MalformedRequestsGetNoAnswer) {
  // Each of these is framed with a correct LRC, so the silence comes from the content: an address
  // of three or five digits, an odd or too long word, an empty text, a wrong first character, an
  // unknown or unfinished command.
  for (std::string request : {"1RB0<0", "1RB0<000", "1W@123", "1W@123456789", "1WA", "2RB0<00",
                              "1Wx", "1Wd0", "1R", ""}) {
    Module m;
    EXPECT_TRUE(Ask(m, request).empty()) << request;
  }
  Module m;
  std::string frame = Frame("1RB0<00");
  frame.back() ^= 1;
  m.Receive(frame);
  EXPECT_TRUE(m.TakeAll().empty());
  // The pointer would be 0C00 had the damaged request been carried out without an answer.
  EXPECT_EQ(m.Pointer(), 0);
}

TEST(Module, IdentityReads) {
  Module m(Model::Merin);
  m.SetSerialNumber(49400);
  m.SetAccessFunction(0x4B);
  m.SetSoftwareVersion("V1.06.01");
  // 49400 is 0xC0F8, sent as four bytes, high byte first.
  EXPECT_EQ(AskOne(m, "1RB2<30"), "7RB0000<0?8");
  EXPECT_EQ(AskOne(m, "1RB2208").substr(3, 2), "4;");
  EXPECT_EQ(AskOne(m, "1RC?\?<0"), "7RCV1.06.01");
  EXPECT_EQ(m.SerialNumber(), 49400);
}

TEST(Module, StartsCalibratedAsFromTheFactoryUnlessBlank) {
  for (Model model : {Model::Taldo, Model::Merin}) {
    Module factory(model);
    EXPECT_EQ(factory.ReadSingle(0x2C0C), 0.1f) << "the auxiliary supply span";
    EXPECT_EQ(factory.ReadSingle(0x2C34), 1.0f) << "the first mux calibration factor";
    EXPECT_EQ(factory.ReadSingle(0x2D3C), 1.0f) << "the last resistance constant";
    // 0.1 as the module sends it: IEEE 754 bits, high byte first.
    EXPECT_EQ(AskOne(factory, "1RB2<0<"), "7RB3=<<<<<=");

    Module blank(model, Calibration::Blank);
    for (uint16_t at = FactoryConstantsAddress; at < FactoryConstantsEnd; ++at) {
      // The four bytes of the serial number lie inside the range but survive blanking, so they are
      // left out here and compared below.
      if (at < SerialNumberAddress || at >= SerialNumberAddress + 4) {
        ASSERT_EQ(blank.Peek(at), 0) << at;
      }
    }
    EXPECT_EQ(blank.SerialNumber(), factory.SerialNumber());
    blank.Calibrate(Calibration::Factory);
    EXPECT_EQ(blank.Read(FactoryConstantsAddress, FactoryConstantsEnd - FactoryConstantsAddress),
              factory.Read(FactoryConstantsAddress, FactoryConstantsEnd - FactoryConstantsAddress));
  }
}

TEST(Module, ResetChecksumAndMode) {
  Module m;
  m.SetMode(ModeReadOnly);
  AskOne(m, "1RB0<00");
  AskOne(m, "1W@01020304");
  EXPECT_EQ(AskOne(m, "1Wc"), "5Wc0000");
  // The bytes 01, 02, 03 and 04 written above add up to 10. The mode shows only in the reply's
  // first digit, 5 instead of 7; the write still took effect.
  EXPECT_EQ(m.Checksum(), 10);
  EXPECT_EQ(m.ChecksumUpdates(), 1);
  EXPECT_EQ(m.Pointer(), 0);
  EXPECT_EQ(AskOne(m, "1Wd"), "5Wd0000");
  EXPECT_EQ(m.Resets(), 2);

  // A restarting module hears nothing for its restart time.
  m.SetRestartMs(1000);
  Ask(m, "1Wd", 0);
  // The reset came at 0, so 999 is still within the 1000 ms, and 1000 is the first moment at which
  // a request is heard.
  EXPECT_TRUE(Ask(m, "1RB2<30", 999).empty());
  EXPECT_EQ(Ask(m, "1RB2<30", 1000).size(), 1u);
}

TEST(Module, UnsolicitedRounds) {
  Module m;
  m.SetUnsolicitedInterval(1000);
  m.SetUnitText("Deg C");
  m.SetDisplayValue(12.5f);
  m.SetReading(3, -2.5f);
  m.SetResultStation('2');
  m.Advance(0);
  FrameReader reader;
  std::vector<std::string> round = reader.Feed(m.TakeAll());
  // A round is the unit text, the display value and eight readings, in that order. The third
  // character of a reading is 32 plus its number, and its first is the result station, not the
  // mode.
  ASSERT_EQ(round.size(), 10u);
  EXPECT_EQ(round[0], "7R?Deg C");
  EXPECT_EQ(round[1], "7R/" + FloatNibbles(12.5f));
  for (int k = 0; k < 8; ++k) {
    ASSERT_EQ(round[2 + k].substr(0, 3), std::string({'2', 'R', char(32 + k)}));
  }
  // Reading 3 is at index 2 + 3. The first round is expected to carry it 0.1 above the value set.
  EXPECT_FLOAT_EQ(NibbleFloat(round[5].substr(3)), -2.5f + 0.1f);
  EXPECT_EQ(*m.NextDue(), 1000);
  m.Advance(999);
  EXPECT_TRUE(m.TakeAll().empty());
  m.Advance(1000);
  EXPECT_EQ(reader.Feed(m.TakeAll()).size(), 10u);
}

// One request with one injected fault: what reaches the line.
struct Outcome {
  std::vector<Emission> now;    // due at once
  std::vector<Emission> later;  // due within 10 s
};

Outcome WithFault(Fault fault, int32_t param, const std::string& request = "1W@12345678") {
  Module m;
  m.Receive(Frame("1RB0<00"));
  m.TakeAll();
  // Injected only after the pointer request has been answered, or that request would use up the
  // fault.
  m.InjectNext(fault, param);
  m.Receive(Frame(request), 100);
  Outcome o;
  // The emissions due at 100 must be taken first; the second call then returns just what was held
  // back.
  o.now = m.TakeDue(100);
  o.later = m.TakeDue(10100);
  return o;
}

std::string Joined(const std::vector<Emission>& es) {
  std::string s;
  for (const Emission& e : es) s += e.bytes;
  return s;
}

TEST(Module, EachFaultOnDemand) {
  const std::string good = Frame("7W@0<00");

  EXPECT_TRUE(Joined(WithFault(Fault::Drop, -1).now).empty());

  Outcome lrc = WithFault(Fault::BadLrc, -1);
  FrameReader r;
  // The frame did reach the line: a dropped reply would leave the reader empty too, but with no
  // bad frame counted.
  EXPECT_TRUE(r.Feed(Joined(lrc.now)).empty());
  EXPECT_EQ(r.BadFrames(), 1);

  // The false address, 0C01 for 0C00, comes under a correct LRC, so only a comparison of addresses
  // can reveal it.
  EXPECT_EQ(Joined(WithFault(Fault::WrongPointer, -1).now), Frame("7W@0<01"));
  // A read reply has no pointer to falsify.
  EXPECT_EQ(Joined(WithFault(Fault::WrongPointer, -1, "1RB0<00").now), Frame("7RB00000000"));

  Outcome delay = WithFault(Fault::Delay, 2600);
  EXPECT_TRUE(delay.now.empty());
  ASSERT_EQ(delay.later.size(), 1u);
  // The request came at 100, and 100 + 2600 is 2700.
  EXPECT_EQ(delay.later[0].dueMs, 2700);
  EXPECT_EQ(delay.later[0].bytes, good);

  Outcome split = WithFault(Fault::Split, 3);
  std::vector<Emission> pieces = split.now;
  pieces.insert(pieces.end(), split.later.begin(), split.later.end());
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(Joined(pieces), good);
  EXPECT_LT(pieces[0].dueMs, pieces[2].dueMs);

  std::string garbage = Joined(WithFault(Fault::Garbage, 6).now);
  ASSERT_EQ(garbage.size(), 6 + good.size());
  EXPECT_EQ(garbage.substr(6), good);
  // Without an STX the garbage cannot pass for the start of a frame.
  EXPECT_EQ(garbage.substr(0, 6).find(STX), std::string::npos);

  Outcome brk = WithFault(Fault::Break, -1);
  ASSERT_EQ(brk.now.size(), 2u);
  EXPECT_EQ(brk.now[0].kind, Emission::Kind::Break);
  EXPECT_EQ(brk.now[1].bytes, good);
}

TEST(Module, SilenceSwallowsRequestsAndTraffic) {
  Module m;
  m.SetUnsolicitedInterval(100);
  m.InjectNext(Fault::Silence, 1000);
  m.Receive(Frame("1RB0<00"), 0);
  m.Advance(999);
  m.Receive(Frame("1RB0<00"), 500);
  EXPECT_TRUE(m.TakeDue(999).empty());
  m.Receive(Frame("1RB0<00"), 1000);
  FrameReader r;
  // Exactly one message: the requests made during the silence are lost, not answered late.
  EXPECT_EQ(r.Feed(Joined(m.TakeDue(1000))), std::vector<std::string>{"7RB00000000"});
}

TEST(Module, AFaultWaitsForItsRequest) {
  Module m;
  m.InjectOnRequest("1W@00000000", Fault::Drop);
  EXPECT_EQ(AskOne(m, "1RB0<00"), "7RB00000000");
  EXPECT_EQ(AskOne(m, "1W@11111111"), "7W@0<00");
  // The request it waits for is carried out, its reply dropped; once only.
  EXPECT_EQ(AskOne(m, "1W@00000000"), "<0 replies>");
  // Both writes moved the pointer by 4 from 0C00, also the one whose reply was dropped.
  EXPECT_EQ(m.Pointer(), 0x0C08);
  EXPECT_EQ(AskOne(m, "1W@00000000"), "7W@0<08");
}

// The faults drawn for 200 requests under the given seed.
std::vector<Module::AppliedFault> FaultsDrawn(uint32_t seed) {
  Module m;
  m.SetSeed(seed);
  // Each entry is name=probability:parameter, the parameter being optional.
  m.SetFaults(ParseFaults("drop=0.2,lrc=0.2,pointer=0.2,garbage=0.1:3,split=0.1"));
  m.Receive(Frame("1RB0<00"));
  for (int i = 0; i < 200; ++i) m.Receive(Frame("1W@0000"), i);
  return m.AppliedFaults();
}

bool Same(const std::vector<Module::AppliedFault>& a, const std::vector<Module::AppliedFault>& b) {
  // Equal sizes are needed before b is indexed by a's positions.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].reply != b[i].reply || a[i].fault != b[i].fault) return false;
  return true;
}

TEST(Module, FaultsAreReproducibleFromTheSeed) {
  std::vector<Module::AppliedFault> a = FaultsDrawn(7), b = FaultsDrawn(7), c = FaultsDrawn(8);
  EXPECT_GT(a.size(), 40u);
  EXPECT_LT(a.size(), 200u);
  EXPECT_TRUE(Same(a, b));
  // Without another seed giving another list, a module that ignored its seed would pass.
  EXPECT_FALSE(Same(a, c));
}

TEST(Faults, ParseList) {
  std::vector<FaultRule> rules = ParseFaults("drop=0.1,delay=0.05:2500,split");
  ASSERT_EQ(rules.size(), 3u);
  EXPECT_EQ(rules[0].fault, Fault::Drop);
  EXPECT_DOUBLE_EQ(rules[0].probability, 0.1);
  EXPECT_EQ(rules[1].fault, Fault::Delay);
  EXPECT_EQ(rules[1].param, 2500);
  EXPECT_DOUBLE_EQ(rules[2].probability, 1.0);
  // A probability left out becomes 1, a parameter left out -1.
  EXPECT_EQ(rules[2].param, -1);
  for (std::string bad : {"nope", "drop=2", "drop=x", "delay:-5", "delay:1.5"})
    EXPECT_THROW(ParseFaults(bad), std::invalid_argument) << bad;
  EXPECT_TRUE(ParseFaults("").empty());
}

}  // namespace
}  // namespace sim
