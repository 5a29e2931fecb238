#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace tarvex {

// The numbers a failure of the file layer and the dialogs carries. The five file error
// numbers are the ones the file error table has a message for.
enum class FileErrorCode : std::int16_t
{
    BadFileName = 52,
    FileNotFound = 53,
    FileAlreadyExists = 58,
    DiskNotReady = 71,
    InvalidMediaType = 75,
};

// A dialog shown with CancelError set fails with this number when the user cancels it.
inline constexpr std::int32_t CancelErrorNumber = 32755;

// A run-time failure: a 32-bit number, and the system's own reason where there is one
// (for messages that go beyond the file error table).
class RuntimeFailure : public std::exception
{
public:
    explicit RuntimeFailure(std::int32_t number, QString reason = {});
    RuntimeFailure(FileErrorCode code, QString reason = {});

    std::int32_t number() const noexcept { return m_number; }
    // The number as a 16-bit file error code, the way handlers look it up.
    std::int16_t code() const noexcept { return static_cast<std::int16_t>(m_number); }
    const QString &reason() const noexcept { return m_reason; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::int32_t m_number;
    QString m_reason;
    std::string m_what;
};

// Raises a failure with the given number alone.
[[noreturn]] void raiseFailure(std::int32_t number);

} // namespace tarvex
