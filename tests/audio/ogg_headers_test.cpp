// What an Ogg file's headers are measured as before a decoder opens over it, and which files the
// limits refuse: chained streams, header bytes, codebook cells (set-up headers written here bit by
// bit), and pages the decoder would skip (damaged checksums, junk between pages).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/audio/ogg_headers.h"
#include "memory_sound_files.h"
#include "ogg_files.h"

namespace platform {

// Compared and printed by the tests' expectations (found beside the type).
bool operator==(const platform::OggCodebooks& a, const platform::OggCodebooks& b) {
  return a.entries == b.entries && a.usedEntries == b.usedEntries && a.storedValues == b.storedValues &&
         a.builtValues == b.builtValues;
}
std::ostream& operator<<(std::ostream& out, const platform::OggCodebooks& b) {
  return out << "{" << b.entries << ", " << b.usedEntries << ", " << b.storedValues << ", " << b.builtValues << "}";
}

}  // namespace platform

namespace {

using platform::kMaxOggHeaderBytes;
using platform::kMaxOggLinks;
using platform::kMaxOggStreamCodebooks;
using platform::MeasureOggHeaders;
using platform::OggCodebooks;
using platform::OggHeaderCost;

OggCodebooks Times(const OggCodebooks& b, uint64_t n) {
  return {b.entries * n, b.usedEntries * n, b.storedValues * n, b.builtValues * n};
}

bool Measure(const std::vector<uint8_t>& file, OggHeaderCost& cost) {
  return MeasureOggHeaders(file.data(), file.size(), cost);
}

uint64_t HeaderBytes(const std::vector<uint8_t>& ogg) {
  uint64_t bytes = 0;
  for (const auto& packet : oggfiles::HeaderPackets(ogg)) bytes += packet.size();
  return bytes;
}

// Bits packed least significant first, as Vorbis packs them.
class BitWriter {
 public:
  BitWriter& Put(uint64_t value, int bits) {
    for (int i = 0; i < bits; ++i, ++at_) {
      if ((at_ & 7) == 0) bytes_.push_back(0);
      bytes_.back() |= uint8_t(((value >> i) & 1) << (at_ & 7));
    }
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t at_ = 0;
};

int ILog(uint64_t v) {
  int bits = 0;
  for (; v; v >>= 1) ++bits;
  return bits;
}

struct Book {
  uint32_t dimensions = 1;
  uint32_t entries = 8;
  enum { kLengths, kSparse, kOrdered } code = kLengths;
  uint32_t used = 0;  // of a sparse book: its first entries
  uint32_t lookup = 0;
  uint32_t sync = 0x564342;
};

// The values a lookup of type 1 stores: the greatest r with r^dimensions at most entries.
uint64_t Lookup1(uint64_t entries, uint32_t dimensions) {
  uint64_t r = 0;
  for (;;) {
    uint64_t p = 1;
    for (uint32_t d = 0; d < dimensions && p <= entries; ++d) p *= r + 1;
    if (p > entries) return r;
    ++r;
  }
}

// A set-up header of the books (and nothing after them: only the books are measured).
std::vector<uint8_t> SetupPacket(const std::vector<Book>& books) {
  BitWriter bits;
  bits.Put(books.size() - 1, 8);
  for (const Book& b : books) {
    bits.Put(b.sync, 24).Put(b.dimensions, 16).Put(b.entries, 24);
    if (b.code == Book::kOrdered) {
      bits.Put(1, 1).Put(0, 5).Put(b.entries, ILog(b.entries));  // every entry of one length
    } else {
      bits.Put(0, 1).Put(b.code == Book::kSparse ? 1 : 0, 1);
      for (uint32_t e = 0; e < b.entries; ++e) {
        if (b.code == Book::kSparse) bits.Put(e < b.used ? 1 : 0, 1);
        if (b.code == Book::kLengths || e < b.used) bits.Put(4, 5);
      }
    }
    bits.Put(b.lookup, 4);
    if (b.lookup == 1 || b.lookup == 2) {
      const uint64_t values = b.lookup == 1 ? Lookup1(b.entries, b.dimensions) : uint64_t{b.entries} * b.dimensions;
      bits.Put(0, 32).Put(0, 32).Put(3, 4).Put(0, 1);
      for (uint64_t v = 0; v < values; ++v) bits.Put(v & 15, 4);
    }
  }
  std::vector<uint8_t> packet = {5, 'v', 'o', 'r', 'b', 'i', 's'};
  packet.insert(packet.end(), bits.Bytes().begin(), bits.Bytes().end());
  return packet;
}

std::vector<uint8_t> WithSetup(const std::vector<uint8_t>& ogg, std::vector<uint8_t> setup) {
  std::vector<std::vector<uint8_t>> headers = oggfiles::HeaderPackets(ogg);
  headers[2] = std::move(setup);
  return oggfiles::WithHeaders(ogg, headers);
}

// The fixtures' books (read apart from the decoder): 34 books of 10,821 entries, 3,308 of them used,
// with 110 values stored and 5,636 built.
constexpr OggCodebooks kFixtureBooks = {10821, 3308, 110, 5636};

TEST(OggHeaders, AFileOfOnePieceIsMeasuredWhole) {
  for (const char* fixture : {"tone_half_s.ogg", "tone_3s.ogg"}) {
    SCOPED_TRACE(fixture);
    const std::vector<uint8_t> ogg = ReadFixture(fixture);
    OggHeaderCost cost;
    ASSERT_TRUE(Measure(ogg, cost));
    EXPECT_EQ(cost.links, 1u);
    EXPECT_EQ(cost.headerBytes, HeaderBytes(ogg));
    EXPECT_LT(cost.headerBytes, 8192u);
    EXPECT_EQ(cost.codebooks, kFixtureBooks);
    EXPECT_EQ(cost.bytesWalked, ogg.size());
  }
}

TEST(OggHeaders, ChainedStreamsAreCountedUpToTheLimit) {
  const std::vector<uint8_t> ogg = ReadFixture("tone_half_s.ogg");
  OggHeaderCost one, cost;
  ASSERT_TRUE(Measure(ogg, one));
  ASSERT_TRUE(Measure(oggfiles::Chained(ogg, int(kMaxOggLinks)), cost));
  EXPECT_EQ(cost.links, kMaxOggLinks);
  EXPECT_EQ(cost.headerBytes, kMaxOggLinks * one.headerBytes);
  EXPECT_EQ(cost.codebooks, Times(kFixtureBooks, kMaxOggLinks));
  EXPECT_FALSE(Measure(oggfiles::Chained(ogg, int(kMaxOggLinks) + 1), cost));
}

TEST(OggHeaders, ACommentPastTheLimitIsRefused) {
  const std::vector<uint8_t> ogg = ReadFixture("tone_half_s.ogg");
  OggHeaderCost cost;
  const std::vector<uint8_t> large = oggfiles::WithComment(ogg, 512 << 10);
  ASSERT_TRUE(Measure(large, cost));
  EXPECT_EQ(cost.headerBytes, HeaderBytes(large));
  EXPECT_GT(cost.headerBytes, uint64_t{512} << 10);
  EXPECT_FALSE(Measure(oggfiles::WithComment(ogg, kMaxOggHeaderBytes + 1), cost));
}

TEST(OggHeaders, CodebooksAreCountedByWhatTheDecoderMakesOfThem) {
  const std::vector<uint8_t> ogg = ReadFixture("tone_half_s.ogg");
  Book ordered;
  ordered.code = Book::kOrdered;
  ordered.entries = 1000;
  ordered.dimensions = 2;
  ordered.lookup = 1;  // 31 values stored, 2000 built
  Book lengths;
  lengths.entries = 10;
  lengths.dimensions = 3;
  lengths.lookup = 2;  // 30 values stored, 30 built
  Book sparse;
  sparse.code = Book::kSparse;
  sparse.entries = 8;
  sparse.used = 3;
  sparse.dimensions = 2;
  sparse.lookup = 2;  // 16 values stored, 6 built
  OggHeaderCost cost;
  ASSERT_TRUE(Measure(WithSetup(ogg, SetupPacket({ordered, lengths, sparse})), cost));
  EXPECT_EQ(cost.codebooks, (OggCodebooks{1018, 1013, 31 + 30 + 16, 2000 + 30 + 6}));
  EXPECT_EQ(cost.links, 1u);
}

TEST(OggHeaders, AStreamsCodebooksAreHeldToTheirLimits) {
  const std::vector<uint8_t> ogg = ReadFixture("tone_half_s.ogg");
  const OggCodebooks& limit = kMaxOggStreamCodebooks;
  auto measured = [&](const Book& book, OggCodebooks& books) {
    OggHeaderCost cost;
    const bool fits = Measure(WithSetup(ogg, SetupPacket({book})), cost);
    books = cost.codebooks;
    return fits;
  };
  OggCodebooks books;
  // A few bytes describe a book of millions of entries.
  Book huge;
  huge.code = Book::kOrdered;
  huge.entries = 1u << 22;
  EXPECT_FALSE(measured(huge, books));
  // Entries without codes, a bit each: kept, but given no tables.
  Book sparse;
  sparse.code = Book::kSparse;
  sparse.entries = uint32_t(limit.entries);
  sparse.used = 100;
  ASSERT_TRUE(measured(sparse, books));
  EXPECT_EQ(books, (OggCodebooks{limit.entries, 100, 0, 0}));
  ++sparse.entries;
  EXPECT_FALSE(measured(sparse, books));
  // Entries with codes.
  Book used;
  used.code = Book::kOrdered;
  used.entries = uint32_t(limit.usedEntries);
  ASSERT_TRUE(measured(used, books));
  EXPECT_EQ(books, (OggCodebooks{limit.usedEntries, limit.usedEntries, 0, 0}));
  ++used.entries;
  EXPECT_FALSE(measured(used, books));
  // Values built of one stored, for every used entry.
  Book built;
  built.entries = 2048;
  built.dimensions = uint32_t(limit.builtValues / 2048);
  built.lookup = 1;
  ASSERT_TRUE(measured(built, books));
  EXPECT_EQ(books, (OggCodebooks{2048, 2048, 1, limit.builtValues}));
  ++built.dimensions;
  EXPECT_FALSE(measured(built, books));
  // Values stored for entries that have no code.
  Book stored;
  stored.code = Book::kSparse;
  stored.entries = 4096;
  stored.used = 1;
  stored.dimensions = uint32_t(limit.storedValues / 4096);
  stored.lookup = 2;
  ASSERT_TRUE(measured(stored, books));
  EXPECT_EQ(books, (OggCodebooks{4096, 1, limit.storedValues, stored.dimensions}));
  ++stored.dimensions;
  EXPECT_FALSE(measured(stored, books));
  // The limits are a stream's: each of the chained streams may reach them.
  OggHeaderCost cost;
  used.entries = uint32_t(limit.usedEntries);
  ASSERT_TRUE(Measure(oggfiles::Chained(WithSetup(ogg, SetupPacket({used})), 2), cost));
  EXPECT_EQ(cost.codebooks.usedEntries, 2 * limit.usedEntries);
}

TEST(OggHeaders, ASetupHeaderThatCannotBeReadIsRefused) {
  const std::vector<uint8_t> ogg = ReadFixture("tone_half_s.ogg");
  OggHeaderCost cost;
  Book badSync;
  badSync.sync = 0x564343;
  EXPECT_FALSE(Measure(WithSetup(ogg, SetupPacket({badSync})), cost));
  Book badLookup;
  badLookup.lookup = 3;
  EXPECT_FALSE(Measure(WithSetup(ogg, SetupPacket({badLookup})), cost));
  std::vector<uint8_t> cut = SetupPacket({Book{}, Book{}});
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(Measure(WithSetup(ogg, cut), cost));
  // A third packet that is no set-up header holds no books.
  ASSERT_TRUE(Measure(WithSetup(ogg, {1, 2, 3}), cost));
  EXPECT_EQ(cost.codebooks, OggCodebooks{});
}

TEST(OggHeaders, PagesTheDecoderSkipsAreNotCounted) {
  const std::vector<uint8_t> ogg = ReadFixture("tone_half_s.ogg");
  const std::vector<oggfiles::Page> pages = oggfiles::ReadPages(ogg);
  ASSERT_GT(pages.size(), 2u);
  std::vector<uint8_t> file;
  oggfiles::WritePage(file, pages[0]);
  // Junk that starts like a page, then the first page of another stream with a damaged checksum.
  const char junk[] = "OggS\0\2 not a page at all";
  file.insert(file.end(), junk, junk + sizeof junk);
  std::vector<uint8_t> fake;
  oggfiles::Page other = pages[0];
  other.serial = 0x7777;
  oggfiles::WritePage(fake, other);
  fake[22] ^= 0xFF;
  file.insert(file.end(), fake.begin(), fake.end());
  for (size_t p = 1; p < pages.size(); ++p) oggfiles::WritePage(file, pages[p]);
  OggHeaderCost plain, cost;
  ASSERT_TRUE(Measure(ogg, plain));
  ASSERT_TRUE(Measure(file, cost));
  EXPECT_EQ(cost.links, 1u);
  EXPECT_EQ(cost.headerBytes, plain.headerBytes);
  EXPECT_EQ(cost.codebooks, plain.codebooks);
  EXPECT_EQ(cost.bytesWalked, file.size());
}

TEST(OggHeaders, ALongWalkStopsShortWhenAsked) {
  const std::vector<uint8_t> ogg = ReadFixture("tone_half_s.ogg");
  const std::vector<oggfiles::Page> pages = oggfiles::ReadPages(ogg);
  std::vector<uint8_t> file = ogg;
  // The last audio page again and again: thousands of pages of the one stream.
  std::vector<uint8_t> last;
  oggfiles::WritePage(last, pages.back());
  for (int i = 0; i < 5000; ++i) file.insert(file.end(), last.begin(), last.end());
  OggHeaderCost cost;
  ASSERT_TRUE(MeasureOggHeaders(file.data(), file.size(), cost, [] { return false; }));
  EXPECT_EQ(cost.links, 1u);
  EXPECT_FALSE(MeasureOggHeaders(file.data(), file.size(), cost, [] { return true; }));
  // A short file is walked before the question is first asked.
  EXPECT_TRUE(MeasureOggHeaders(ogg.data(), ogg.size(), cost, [] { return true; }));
}

}  // namespace
