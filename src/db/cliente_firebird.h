#pragma once

// What the files of the Firebird layer share inside it: the client's master interface, status
// vectors that turn errors into exceptions, parameter blocks, and the conversions between the
// client's message formats and the program's values. Not for use outside src/db.

#include <firebird/Interface.h>
#include <ibase.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "db/firebird.h"

namespace ruz::db::detail {

namespace fb = Firebird;

inline constexpr const char* kConnectionCharset = "WIN1252";
inline constexpr unsigned kCharsetWin1252 = 53;
inline constexpr unsigned kCharsetOctets = 1;
// Day 0 of the day count (30 December 1899) in the client's day numbering (17 November 1858).
inline constexpr int kIscDateOfDayZero = 15018;
inline constexpr std::int64_t kTicksPerDay = 86400LL * ISC_TIME_SECONDS_PRECISION;

inline fb::IMaster* Master() {
  static fb::IMaster* master = fb::fb_get_master_interface();
  return master;
}

// One status vector for one client call sequence; Check() turns an error into a DatabaseError.
class Status {
 public:
  Status() : status_(Master()->getStatus()), wrapper_(status_) {}
  ~Status() { status_->dispose(); }
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;

  fb::CheckStatusWrapper* operator->() { return &wrapper_; }
  fb::CheckStatusWrapper* get() { return &wrapper_; }
  bool Failed() const { return (wrapper_.getState() & fb::IStatus::STATE_ERRORS) != 0; }

  void Check() {
    if (!Failed()) return;
    char text[2048];
    const unsigned length =
        Master()->getUtilInterface()->formatStatus(text, sizeof text, &wrapper_);
    const std::intptr_t* errors = wrapper_.getErrors();
    const std::intptr_t code = errors[0] == isc_arg_gds ? errors[1] : 0;
    const bool lost = ConnectionLost(errors);
    wrapper_.init();
    std::string message(text, std::min<std::size_t>(length, sizeof text));
    if (lost) throw ConexaoPerdida(message, code);
    throw DatabaseError(message, code);
  }

  // Whether the status names a lost connection: a network error, a server or an attachment
  // shut down.
  static bool ConnectionLost(const std::intptr_t* errors) {
    for (const std::intptr_t* at = errors; *at != isc_arg_end;) {
      const std::intptr_t kind = *at++;
      if (kind == isc_arg_cstring) {
        at += 2;
        continue;
      }
      const std::intptr_t value = *at++;
      if (kind != isc_arg_gds) continue;
      switch (value) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_conn_lost:
        case isc_lost_db_connection:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_net_server_shutdown:
          return true;
        default:
          break;
      }
    }
    return false;
  }

 private:
  fb::IStatus* status_;
  fb::CheckStatusWrapper wrapper_;
};

// A parameter block under construction (DPB or TPB).
class ParameterBlock {
 public:
  explicit ParameterBlock(unsigned kind) {
    Status status;
    builder_ = Master()->getUtilInterface()->getXpbBuilder(status.get(), kind, nullptr, 0);
    status.Check();
  }
  ~ParameterBlock() { builder_->dispose(); }
  ParameterBlock(const ParameterBlock&) = delete;
  ParameterBlock& operator=(const ParameterBlock&) = delete;

  void Tag(unsigned char tag) {
    Call([&](Status& s) { builder_->insertTag(s.get(), tag); });
  }
  void Int(unsigned char tag, int value) {
    Call([&](Status& s) { builder_->insertInt(s.get(), tag, value); });
  }
  void Text(unsigned char tag, const std::string& value) {
    Call([&](Status& s) { builder_->insertString(s.get(), tag, value.c_str()); });
  }
  unsigned Length() {
    unsigned length = 0;
    Call([&](Status& s) { length = builder_->getBufferLength(s.get()); });
    return length;
  }
  const unsigned char* Buffer() {
    const unsigned char* buffer = nullptr;
    Call([&](Status& s) { buffer = builder_->getBuffer(s.get()); });
    return buffer;
  }

 private:
  template <typename F>
  void Call(F&& f) {
    Status status;
    f(status);
    status.Check();
  }
  fb::IXpbBuilder* builder_ = nullptr;
};

// Day count <-> the client's timestamp.
inline ISC_TIMESTAMP ToTimestamp(base::DateTime value) {
  const double whole = std::trunc(value.Days());
  std::int64_t ticks = std::llround(std::fabs(value.Days() - whole) * kTicksPerDay);
  if (ticks >= kTicksPerDay) ticks = kTicksPerDay - 1;  // a hair below midnight stays that day
  return {static_cast<ISC_DATE>(static_cast<std::int64_t>(whole) + kIscDateOfDayZero),
          static_cast<ISC_TIME>(ticks)};
}

inline base::DateTime FromTimestamp(ISC_DATE date, ISC_TIME time) {
  const double days = static_cast<double>(static_cast<std::int64_t>(date) - kIscDateOfDayZero);
  const double fraction = static_cast<double>(time) / static_cast<double>(kTicksPerDay);
  return base::DateTime(days < 0 ? days - fraction : days + fraction);
}

template <typename T>
T Load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void Store(unsigned char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

inline double PowerOfTen(int exponent) {
  double result = 1;
  for (int i = 0; i < std::abs(exponent); ++i) result *= 10;
  return exponent < 0 ? 1 / result : result;
}

}  // namespace ruz::db::detail
