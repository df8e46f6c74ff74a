// The document model: tables with an order-keeping hash index, and typed values.
#include <bit>
#include <cmath>

#include "core/toml/toml.h"

namespace velta::toml {

namespace {

// Tables up to this size are searched linearly; larger ones get a hash index.
constexpr std::size_t kLinearLimit = 8;

// The product wraps modulo 2^64, which is well defined for unsigned integers. The hash is never
// stored, so it may change as long as lookup and insertion share it.
std::uint64_t hash_key(std::string_view key) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  // Reading bytes as unsigned keeps 0xC3 at 195; a signed char would sign-extend and flip the
  // upper bits of the hash.
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

// ---- Table

std::size_t Table::index_of(std::string_view key) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].key == key) return i;
    return entries_.size();
  }
  const std::size_t mask = slots_.size() - 1;
  // Linear probing, wrapping through the mask. The loop has no bound of its own: it ends because
  // append() keeps at least half the slots empty.
  for (std::size_t s = hash_key(key) & mask;; s = (s + 1) & mask) {
    const std::uint32_t slot = slots_[s];
    if (slot == 0) return entries_.size();
    if (entries_[slot - 1].key == key) return slot - 1;
  }
}

// Rebuilds the index from entries_. The slot count must be a power of two, for the mask, and
// larger than the number of entries, or a probe would never find an empty slot.
void Table::rehash(std::size_t slots) {
  slots_.assign(slots, 0);
  const std::size_t mask = slots - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t s = hash_key(entries_[i].key) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<std::uint32_t>(i + 1);
  }
}

// Does not look for a duplicate key; set() does that before calling. The returned reference, like
// a pointer from find(), is lost once entries_ grows and reallocates.
Entry& Table::append(Entry entry) {
  entries_.push_back(std::move(entry));
  const std::size_t n = entries_.size();
  if (n > kLinearLimit) {
    // Keep the index at most half full.
    if (slots_.size() < 2 * n) {
      // The ninth entry finds no slots and gets bit_ceil(36) = 64. These serve up to 32 entries;
      // the 33rd needs 66, so the index grows to bit_ceil(132) = 256.
      rehash(std::bit_ceil(4 * n));
    } else {
      const std::size_t mask = slots_.size() - 1;
      std::size_t s = hash_key(entries_.back().key) & mask;
      while (slots_[s] != 0) s = (s + 1) & mask;
      slots_[s] = static_cast<std::uint32_t>(n);
    }
  }
  return entries_.back();
}

const Entry* Table::find_entry(std::string_view key) const {
  const std::size_t i = index_of(key);
  return i < entries_.size() ? &entries_[i] : nullptr;
}

const Value* Table::find(std::string_view key) const {
  const Entry* e = find_entry(key);
  return e ? &e->value : nullptr;
}

Value* Table::find(std::string_view key) {
  const std::size_t i = index_of(key);
  return i < entries_.size() ? &entries_[i].value : nullptr;
}

std::size_t Table::size() const { return entries_.size(); }
bool Table::empty() const { return entries_.empty(); }
std::vector<Entry>::const_iterator Table::begin() const { return entries_.begin(); }
std::vector<Entry>::const_iterator Table::end() const { return entries_.end(); }

// An existing key keeps its position, key_span and key_line, while the new value brings its own
// span and line. The index stays valid because it depends on keys alone.
Value& Table::set(std::string key, Value value) {
  const std::size_t i = index_of(key);
  if (i < entries_.size()) {
    entries_[i].value = std::move(value);
    return entries_[i].value;
  }
  Entry e;
  e.key = std::move(key);
  e.value = std::move(value);
  return append(std::move(e)).value;
}

// ---- Value

Value::Value() : data_(std::in_place_type<Table>), kind_(Kind::Table) {}

Value Value::string(std::string text) {
  return Value(Data(std::in_place_type<std::string>, std::move(text)), Kind::String);
}

Value Value::integer(std::int64_t number) {
  return Value(Data(std::in_place_type<std::int64_t>, number), Kind::Integer);
}

Value Value::floating(double number) { return Value(Data(std::in_place_type<double>, number), Kind::Float); }

Value Value::boolean(bool flag) { return Value(Data(std::in_place_type<bool>, flag), Kind::Boolean); }

Value Value::datetime(Kind kind, const DateTime& parts) {
  // Parts that the kind does not have are zero, so that equal values compare equal.
  DateTime d = parts;
  switch (kind) {
    case Kind::OffsetDateTime: break;
    // A date drops its time here, then falls through to drop the offset as well.
    case Kind::LocalDate:
      d.hour = d.minute = d.second = 0;
      d.nanosecond = 0;
      [[fallthrough]];
    case Kind::LocalDateTime: d.offset_minutes = 0; break;
    case Kind::LocalTime:
      d.year = 0;
      d.month = d.day = 0;
      d.offset_minutes = 0;
      break;
    // A kind that is no date-time becomes LocalDateTime, so that kind_ agrees with the DateTime
    // held in data_.
    default:
      kind = Kind::LocalDateTime;
      d.offset_minutes = 0;
      break;
  }
  return Value(Data(std::in_place_type<DateTime>, d), kind);
}

Value Value::array(Array items) {
  return Value(Data(std::in_place_type<Array>, std::move(items)), Kind::Array);
}

Value Value::table(Table items) {
  return Value(Data(std::in_place_type<Table>, std::move(items)), Kind::Table);
}

bool Value::is_datetime() const {
  return kind_ == Kind::OffsetDateTime || kind_ == Kind::LocalDateTime || kind_ == Kind::LocalDate ||
         kind_ == Kind::LocalTime;
}

const std::string& Value::as_string() const {
  // The static gives the reference something lasting to point to when the value has another kind.
  static const std::string empty;
  const std::string* s = string_if();
  return s ? *s : empty;
}

std::int64_t Value::as_integer() const {
  const std::int64_t* i = integer_if();
  return i ? *i : 0;
}

double Value::as_float() const {
  const double* f = float_if();
  return f ? *f : 0.0;
}

bool Value::as_bool() const {
  const bool* b = bool_if();
  return b ? *b : false;
}

const DateTime& Value::as_datetime() const {
  static const DateTime empty;
  const DateTime* d = datetime_if();
  return d ? *d : empty;
}

const Array& Value::as_array() const {
  static const Array empty;
  const Array* a = array_if();
  return a ? *a : empty;
}

const Table& Value::as_table() const {
  static const Table empty;
  const Table* t = table_if();
  return t ? *t : empty;
}

// ---- Comparison

bool same_content(const Table& a, const Table& b) {
  if (a.size() != b.size()) return false;
  // Entries are compared by position, so { a = 1, b = 2 } and { b = 2, a = 1 } differ.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Entry& x = a.entries()[i];
    const Entry& y = b.entries()[i];
    if (x.key != y.key || !same_content(x.value, y.value)) return false;
  }
  return true;
}

bool same_content(const Value& a, const Value& b) {
  // Integer 1 and float 1.0 already differ here, and past this check the as_ calls read the same
  // kind from both sides.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::String: return a.as_string() == b.as_string();
    case Kind::Integer: return a.as_integer() == b.as_integer();
    case Kind::Float: {
      const double x = a.as_float(), y = b.as_float();
      // Nans are settled before the bit comparison, since two of them may differ in sign or
      // payload.
      if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
      // Comparing bits tells 0.0 from -0.0, which == would call equal.
      return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
    }
    case Kind::Boolean: return a.as_bool() == b.as_bool();
    case Kind::OffsetDateTime:
    case Kind::LocalDateTime:
    case Kind::LocalDate:
    case Kind::LocalTime: return a.as_datetime() == b.as_datetime();
    case Kind::Array: {
      const Array& x = a.as_array();
      const Array& y = b.as_array();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!same_content(x[i], y[i])) return false;
      return true;
    }
    case Kind::Table: return same_content(a.as_table(), b.as_table());
  }
  return false;
}

}  // namespace velta::toml
