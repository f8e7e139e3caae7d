#pragma once

// Messages of the ThreeMode command class (class 13): connection and battery of a wireless
// keyboard, and its shallow and deep sleep timers. Builders are named after the operations of
// `threeModeController`.

#include "protocol/frame.h"
#include "protocol/three_mode_records.h"

#include <cstdint>
#include <string>

namespace vantrel::threeModeProtocol {

// The failure of an answer too short for its fields, as the wireless messages word it.
inline constexpr const char* kShortAnswer = "数据长度不足";

Frame getBasicInfo();
// Throws Error("数据长度不足") for an answer shorter than 5 bytes.
ThreeModeInfo getBasicInfoData(const Bytes& answer);

// Minutes, each sent as 32 bits little-endian.
Frame setSleepTime(std::uint32_t shallow, std::uint32_t deep);
Frame getSleepTime();
// Decodes the answer of both the set and the get: the times now in force. Throws
// Error("数据长度不足") for an answer shorter than 10 bytes.
ThreeModeSleepTime getSleepTimeData(const Bytes& answer);

// "USB", "2.4G", "蓝牙1" to "蓝牙3", and "未知模式" for any other value.
std::string getModeName(int mode);

} // namespace vantrel::threeModeProtocol
