// The failure classes of the run-time library. Each failure carries its
// message and the code address it was raised at, which the report of an
// unhandled failure shows as an offset into the program.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace rtl {

class Exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  virtual ~Exception() = default;

  virtual const char* ClassName() const { return "Exception"; }
  const std::string& Message() const { return FMessage; }
  const void* RaiseAddress() const { return FRaiseAddress; }
  void SetRaiseAddress(const void* address) { FRaiseAddress = address; }

 private:
  std::string FMessage;
  const void* FRaiseAddress = nullptr;
};

// The arguments are class names, which take no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define RTL_EXCEPTION_CLASS(Name, Base)                          \
  class Name : public Base {                                     \
   public:                                                       \
    using Base::Base;                                            \
    const char* ClassName() const override { return #Name; }     \
  }
// NOLINTEND(bugprone-macro-parentheses)

RTL_EXCEPTION_CLASS(EStreamError, Exception);
RTL_EXCEPTION_CLASS(EReadError, EStreamError);
RTL_EXCEPTION_CLASS(EFileStreamError, EStreamError);
RTL_EXCEPTION_CLASS(EFReadError, EFileStreamError);
RTL_EXCEPTION_CLASS(EOSError, Exception);

#undef RTL_EXCEPTION_CLASS

// A file that could not be opened, with the system's code for why.
class EFOpenError : public EFileStreamError {
 public:
  explicit EFOpenError(std::string message, std::uint32_t errorCode = 0)
      : EFileStreamError(std::move(message)), FErrorCode(errorCode) {}
  const char* ClassName() const override { return "EFOpenError"; }
  std::uint32_t ErrorCode() const { return FErrorCode; }

 private:
  std::uint32_t FErrorCode;
};

// Raises a failure of class E, recording the caller's code address as the
// place of the failure. Kept out of line so that the return address is the
// raising code itself.
template <class E, class... Args>
[[noreturn]] __attribute__((noinline)) void Raise(Args&&... args) {
  E failure(std::forward<Args>(args)...);
  failure.SetRaiseAddress(__builtin_return_address(0));
  throw failure;  // NOLINT(misc-throw-by-value-catch-by-reference): thrown by value, once marked
}

}  // namespace rtl
