// The stored form of regions (one record per name in the regions database), reading and
// writing it through the regions database, and the script operations that read regions by name.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/le_bytes.h"
#include "core/log.h"
#include "world/region.h"

namespace vexa::world {

namespace {

// Writes the low byte first, the order core::read_i16 takes back. Going through the unsigned type
// keeps sign bits out of the shift, so -2 is stored as FE FF.
void put_i16(std::vector<std::uint8_t>& out, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  out.push_back(static_cast<std::uint8_t>(u & 0xFF));
  out.push_back(static_cast<std::uint8_t>(u >> 8));
}

}  // namespace

// A null or too short record gives the empty region from new_region(0, 0), not null. out_name may
// be null; otherwise it must have room for kRegionNameSize bytes. The caller owns the region and
// releases it with free_region.
Region* region_from_record(const std::uint8_t* data, std::size_t size, char* out_name) {
  Region* region = new_region(0, 0);
  if (!data || size < static_cast<std::size_t>(kRegionHeaderSize)) {
    if (out_name) out_name[0] = '\0';
    return region;
  }
  char name[kRegionNameSize];
  std::memcpy(name, data, kRegionNameSize - 1);
  // The last byte is forced to zero, so a name that fills its whole field still ends inside the
  // buffer.
  name[kRegionNameSize - 1] = '\0';
  if (out_name) std::memcpy(out_name, name, kRegionNameSize);

  region->anchor_x = core::read_i16(data + 32);
  region->anchor_y = core::read_i16(data + 34);
  // A negative count is taken as zero, which leaves the region without polygons.
  const int declared = std::max<int>(core::read_i16(data + 36), 0);

  // Take the polygons one by one while each fits completely inside the record.
  const std::uint8_t* p = data + kRegionHeaderSize;
  std::size_t left = size - kRegionHeaderSize;
  int kept = 0;
  try {
    while (kept < declared) {
      if (left < 2) break;
      const int n = core::read_i16(p);
      // left is at least 2 here, so left - 2 cannot wrap. The negative test has to come first,
      // since a negative n cast to size_t would turn into a huge number.
      if (n < 0 || static_cast<std::size_t>(n) * kRegionPointFields * 2 > left - 2) break;
      // The vector keeps the record's layout: each polygon's corner count, followed directly by
      // its values.
      region->polygons.push_back(static_cast<std::int16_t>(n));
      p += 2;
      left -= 2;
      for (int i = 0; i < n * kRegionPointFields; ++i, p += 2) region->polygons.push_back(core::read_i16(p));
      left -= static_cast<std::size_t>(n) * kRegionPointFields * 2;
      ++kept;
    }
  } catch (const std::bad_alloc&) {
    // The push_back calls can throw. name is a local copy, so the message can still use it after
    // the region is gone.
    delete region;
    core::fatal_error("Out of memory reading region %s from DB.\n", name);
  }
  if (kept < declared)
    core::log_printf(1, "Region %s: polygon data ends early, %d of %d polygons kept.\n", name, kept, declared);
  // The count covers what was really read: 5 declared polygons with data ending inside the third
  // give 2.
  region->polygon_count = static_cast<std::int16_t>(kept);
  recompute_region_box(*region);
  return region;
}

// Lays the record out in the order region_from_record reads it. A null stored_name leaves the name
// field all zeros, which reads back as an empty name.
std::vector<std::uint8_t> region_to_record(const Region& region, const char* stored_name) {
  std::vector<std::uint8_t> out(kRegionNameSize, 0);
  if (stored_name) {
    const std::size_t len = std::min<std::size_t>(std::strlen(stored_name), kRegionNameSize - 1);
    std::memcpy(out.data(), stored_name, len);
  }
  put_i16(out, region.anchor_x);
  put_i16(out, region.anchor_y);
  // Only well-formed polygons are written, so the count always matches the data.
  std::vector<std::uint8_t> body;
  std::size_t offset = 0;
  // The count stands before the polygons in the record but is known only after the walk, so they
  // are gathered in body first.
  int index = 0;
  PolygonRef polygon;
  while (next_polygon(region, offset, index, polygon)) {
    put_i16(body, static_cast<std::int16_t>(polygon.count));
    for (int i = 0; i < polygon.count * kRegionPointFields; ++i) put_i16(body, polygon.points[i]);
  }
  put_i16(out, static_cast<std::int16_t>(index));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Null means no name or a failed fetch; a record that is found but too short still gives an empty
// region.
Region* read_region(RecordStore& regions, const char* name, char* out_name) {
  if (!name) return nullptr;
  std::vector<std::uint8_t> record;
  if (!regions.fetch(name, record)) return nullptr;
  return region_from_record(record.data(), record.size(), out_name);
}

// name is the key in the store, while stored_name is the text placed inside the record and falls
// back to the key.
bool write_region(RecordStore& regions, const char* name, const Region& region, const char* stored_name) {
  if (!name) return false;
  return regions.store(name, region_to_record(region, stored_name ? stored_name : name));
}

// The database replaces a record of the same name, so an update is the same write.
bool update_region(RecordStore& regions, const char* name, const Region& region, const char* stored_name) {
  return write_region(regions, name, region, stored_name);
}

namespace {
std::int32_t anchor_of(RecordStore& regions, const char* name, bool want_x) {
  Region* region = read_region(regions, name, nullptr);
  if (!region) {
    core::log_printf(1, "Cannot find region name %s.\n", name ? name : "");
    return -1;
  }
  const std::int32_t value = want_x ? region->anchor_x : region->anchor_y;
  free_region(region);
  return value;
}
}  // namespace

std::int32_t region_anchor_x(RecordStore& regions, const char* name) { return anchor_of(regions, name, true); }
std::int32_t region_anchor_y(RecordStore& regions, const char* name) { return anchor_of(regions, name, false); }

// The old region is freed only once the new one has been read, so a failure leaves slot as it was.
bool load_region_into(RecordStore& regions, const char* name, Region*& slot) {
  Region* region = read_region(regions, name, nullptr);
  if (!region) {
    core::log_printf(1, "Cannot find region name %s.\n", name ? name : "");
    return false;
  }
  if (slot) free_region(slot);
  slot = region;
  return true;
}

}  // namespace vexa::world
