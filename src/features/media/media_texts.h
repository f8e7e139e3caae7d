#pragma once

// User-facing failure texts of the media conversions (shown as they stand).
namespace vantrel::media::text {

// Followed by the limit in MiB and "MB".
inline constexpr const char* kFileTooLarge = "文件大小超过限制: ";
inline constexpr const char* kUnsupportedFormat = "不支持的文件格式";
// Followed by the cause.
inline constexpr const char* kConversionFailed = "音频转换失败: ";
// Placeholders {width}, {height} (the screen's), {currentWidth}, {currentHeight} (the GIF's).
inline constexpr const char* kGifResolution =
    "GIF resolution does not meet requirements. Width should be {width}px, height should be "
    "{height}px. Current resolution: {currentWidth}×{currentHeight}";

} // namespace vantrel::media::text
