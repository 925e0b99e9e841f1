#pragma once
// Ogg Vorbis files made here from the fixtures for the tests and the benches: the fixture's packets
// paged again with another comment or set-up header, and streams of it chained one after another.
// Pages are written as the format asks (lacing of 255-byte segments, at most 255 a page, the header
// packets on pages of their own, checksums over each page).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace oggfiles {

struct Page {
  uint8_t type = 0;  // 1 continued packet, 2 first page of a stream, 4 last page
  uint64_t granule = 0;
  uint32_t serial = 0;
  uint32_t sequence = 0;
  std::vector<uint8_t> lacing;
  std::vector<uint8_t> body;
};

// The checksum of Ogg pages: CRC-32 of polynomial 0x04C11DB7, most significant bit first, from 0.
inline uint32_t PageCrc(const uint8_t* data, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t(data[i]) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

inline void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

inline uint64_t GetLe(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

inline std::vector<Page> ReadPages(const std::vector<uint8_t>& file) {
  std::vector<Page> pages;
  size_t at = 0;
  while (at + 27 <= file.size() && std::memcmp(file.data() + at, "OggS", 4) == 0) {
    Page page;
    page.type = file[at + 5];
    page.granule = GetLe(file.data() + at + 6, 8);
    page.serial = uint32_t(GetLe(file.data() + at + 14, 4));
    page.sequence = uint32_t(GetLe(file.data() + at + 18, 4));
    const size_t segments = file[at + 26];
    page.lacing.assign(file.begin() + long(at + 27), file.begin() + long(at + 27 + segments));
    size_t body = 0;
    for (uint8_t l : page.lacing) body += l;
    const size_t from = at + 27 + segments;
    page.body.assign(file.begin() + long(from), file.begin() + long(from + body));
    pages.push_back(std::move(page));
    at = from + body;
  }
  return pages;
}

inline void WritePage(std::vector<uint8_t>& out, const Page& page) {
  const size_t start = out.size();
  out.insert(out.end(), {'O', 'g', 'g', 'S', 0, page.type});
  PutLe(out, page.granule, 8);
  PutLe(out, page.serial, 4);
  PutLe(out, page.sequence, 4);
  PutLe(out, 0, 4);
  out.push_back(uint8_t(page.lacing.size()));
  out.insert(out.end(), page.lacing.begin(), page.lacing.end());
  out.insert(out.end(), page.body.begin(), page.body.end());
  const uint32_t crc = PageCrc(out.data() + start, out.size() - start);
  for (int i = 0; i < 4; ++i) out[start + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
}

// The packets that end on the pages before `end`, in order (a packet cut by `end` is left out).
inline std::vector<std::vector<uint8_t>> Packets(const std::vector<Page>& pages, size_t end) {
  std::vector<std::vector<uint8_t>> packets;
  std::vector<uint8_t> current;
  for (size_t p = 0; p < end; ++p) {
    size_t at = 0;
    for (uint8_t l : pages[p].lacing) {
      current.insert(current.end(), pages[p].body.begin() + long(at), pages[p].body.begin() + long(at + l));
      at += l;
      if (l < 255) packets.push_back(std::move(current)), current.clear();
    }
  }
  return packets;
}

// Pages holding the packets one after another, the first page a stream's first; every page on which
// a packet ends has granule 0, the others none (all ones).
inline std::vector<Page> PageHeaders(const std::vector<std::vector<uint8_t>>& packets, uint32_t serial) {
  std::vector<Page> pages;
  Page page;
  page.type = 2;
  page.serial = serial;
  bool ended = false;
  auto flush = [&](bool continues) {
    page.granule = ended ? 0 : ~uint64_t{0};
    pages.push_back(page);
    page = Page{};
    page.serial = serial;
    page.type = continues ? 1 : 0;
    page.sequence = uint32_t(pages.size());
    ended = false;
  };
  for (size_t k = 0; k < packets.size(); ++k) {
    const std::vector<uint8_t>& packet = packets[k];
    size_t at = 0;
    for (;;) {
      const size_t l = std::min<size_t>(255, packet.size() - at);
      page.lacing.push_back(uint8_t(l));
      page.body.insert(page.body.end(), packet.begin() + long(at), packet.begin() + long(at + l));
      at += l;
      const bool last = l < 255;
      if (last) ended = true;
      if (page.lacing.size() == 255) flush(!last);
      if (last) break;
    }
    // The identification header has a page of its own, and so do the other two together.
    if (k == 0 || k + 1 == packets.size()) {
      if (!page.lacing.empty()) flush(false);
    }
  }
  return pages;
}

inline size_t HeaderPageCount(const std::vector<Page>& pages) {
  for (size_t end = 1; end <= pages.size(); ++end)
    if (Packets(pages, end).size() >= 3) return end;
  return pages.size();
}

// The file's stream with its three header packets replaced, the audio pages following them as they
// were (renumbered, checked again).
inline std::vector<uint8_t> WithHeaders(const std::vector<uint8_t>& ogg, const std::vector<std::vector<uint8_t>>& headers) {
  const std::vector<Page> pages = ReadPages(ogg);
  const size_t audio = HeaderPageCount(pages);
  std::vector<Page> out = PageHeaders(headers, pages.empty() ? 1 : pages[0].serial);
  for (size_t p = audio; p < pages.size(); ++p) {
    Page page = pages[p];
    page.sequence = uint32_t(out.size());
    out.push_back(std::move(page));
  }
  std::vector<uint8_t> file;
  for (const Page& page : out) WritePage(file, page);
  return file;
}

inline std::vector<std::vector<uint8_t>> HeaderPackets(const std::vector<uint8_t>& ogg) {
  const std::vector<Page> pages = ReadPages(ogg);
  std::vector<std::vector<uint8_t>> packets = Packets(pages, HeaderPageCount(pages));
  packets.resize(3);
  return packets;
}

// A comment header of one comment of `bytes` bytes ("DESCRIPTION=x...").
inline std::vector<uint8_t> CommentPacket(size_t bytes) {
  std::vector<uint8_t> packet = {3, 'v', 'o', 'r', 'b', 'i', 's'};
  const std::string vendor = "Sorvane tests";
  PutLe(packet, vendor.size(), 4);
  packet.insert(packet.end(), vendor.begin(), vendor.end());
  PutLe(packet, 1, 4);
  std::string comment = "DESCRIPTION=";
  comment.append(bytes > comment.size() ? bytes - comment.size() : 0, 'x');
  PutLe(packet, comment.size(), 4);
  packet.insert(packet.end(), comment.begin(), comment.end());
  packet.push_back(1);  // the framing bit
  return packet;
}

// The fixture with a comment header of `bytes` bytes: a legal file that plays as the fixture does.
inline std::vector<uint8_t> WithComment(const std::vector<uint8_t>& ogg, size_t bytes) {
  std::vector<std::vector<uint8_t>> headers = HeaderPackets(ogg);
  headers[1] = CommentPacket(bytes);
  return WithHeaders(ogg, headers);
}

// `links` streams of the file one after another (a chained file), each under a serial of its own.
inline std::vector<uint8_t> Chained(const std::vector<uint8_t>& ogg, int links) {
  const std::vector<Page> pages = ReadPages(ogg);
  std::vector<uint8_t> file;
  for (int link = 0; link < links; ++link)
    for (Page page : pages) {
      page.serial = 0x5000 + uint32_t(link);
      WritePage(file, page);
    }
  return file;
}

}  // namespace oggfiles
