// The run-time's exception classes. Code throws and catches them by class, as the game's own
// logic expects (a catch of ArgumentException also takes ArgumentNullException, and so on);
// every one is a std::exception, so a boundary that catches std::exception logs them all.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace engine {

class Exception : public std::exception {
 public:
  Exception() : message_("Exception of type 'Exception' was thrown.") {}
  explicit Exception(std::string message, std::exception_ptr inner = nullptr)
      : message_(std::move(message)), inner_(std::move(inner)) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  // The exception that caused this one; null when there is none.
  const std::exception_ptr& InnerException() const { return inner_; }
  // The class name without namespace, for logs.
  virtual const char* TypeName() const { return "Exception"; }

  // "TypeName: message", followed by " ---> " and the inner exception's text when there is one.
  std::string ToString() const {
    std::string text = std::string(TypeName()) + ": " + message_;
    if (inner_) {
      try {
        std::rethrow_exception(inner_);
      } catch (const Exception& e) {
        text += " ---> " + e.ToString();
      } catch (const std::exception& e) {
        text += std::string(" ---> ") + e.what();
      } catch (...) {
        text += " ---> (unknown exception)";
      }
    }
    return text;
  }

 private:
  std::string message_;
  std::exception_ptr inner_;
};

#define ORLIN_EXCEPTION_CLASS(Name, Base, DefaultMessage)                  \
  class Name : public Base {                                               \
   public:                                                                 \
    Name() : Base(DefaultMessage) {}                                       \
    explicit Name(std::string message, std::exception_ptr inner = nullptr) \
        : Base(std::move(message), std::move(inner)) {}                    \
    const char* TypeName() const override { return #Name; }                \
  };

ORLIN_EXCEPTION_CLASS(SystemException, Exception, "System error.")

// An argument that is not acceptable. Carries the parameter's name when one was given.
class ArgumentException : public SystemException {
 public:
  ArgumentException() : SystemException("Value does not fall within the expected range.") {}
  explicit ArgumentException(std::string message, std::exception_ptr inner = nullptr)
      : SystemException(std::move(message), std::move(inner)) {}
  ArgumentException(std::string message, std::string paramName, std::exception_ptr inner = nullptr)
      : SystemException(WithParam(std::move(message), paramName), std::move(inner)),
        paramName_(std::move(paramName)) {}

  const std::string& ParamName() const { return paramName_; }
  const char* TypeName() const override { return "ArgumentException"; }

 protected:
  static std::string WithParam(std::string message, const std::string& paramName) {
    if (!paramName.empty()) message += " (Parameter '" + paramName + "')";
    return message;
  }

 private:
  std::string paramName_;
};

class ArgumentNullException : public ArgumentException {
 public:
  ArgumentNullException() : ArgumentException("Value cannot be null.") {}
  // The one-argument form names the parameter, as its original does.
  explicit ArgumentNullException(std::string paramName)
      : ArgumentException("Value cannot be null.", std::move(paramName)) {}
  ArgumentNullException(std::string paramName, std::string message)
      : ArgumentException(std::move(message), std::move(paramName)) {}
  const char* TypeName() const override { return "ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  ArgumentOutOfRangeException()
      : ArgumentException("Specified argument was out of the range of valid values.") {}
  // The one-argument form names the parameter, as its original does.
  explicit ArgumentOutOfRangeException(std::string paramName)
      : ArgumentException("Specified argument was out of the range of valid values.",
                          std::move(paramName)) {}
  ArgumentOutOfRangeException(std::string paramName, std::string message)
      : ArgumentException(std::move(message), std::move(paramName)) {}
  const char* TypeName() const override { return "ArgumentOutOfRangeException"; }
};

ORLIN_EXCEPTION_CLASS(InvalidOperationException, SystemException,
                      "Operation is not valid due to the current state of the object.")
ORLIN_EXCEPTION_CLASS(NotSupportedException, SystemException, "Specified method is not supported.")
ORLIN_EXCEPTION_CLASS(NotImplementedException, SystemException,
                      "The method or operation is not implemented.")
ORLIN_EXCEPTION_CLASS(FormatException, SystemException,
                      "One of the identified items was in an "
                      "invalid format.")
ORLIN_EXCEPTION_CLASS(KeyNotFoundException, SystemException,
                      "The given key was not present in the dictionary.")
ORLIN_EXCEPTION_CLASS(NullReferenceException, SystemException,
                      "Object reference not set to an instance of an object.")
ORLIN_EXCEPTION_CLASS(IndexOutOfRangeException, SystemException,
                      "Index was outside the bounds of the array.")
ORLIN_EXCEPTION_CLASS(SerializationException, SystemException, "Serialization error.")
ORLIN_EXCEPTION_CLASS(InvalidCastException, SystemException, "Specified cast is not valid.")
ORLIN_EXCEPTION_CLASS(CryptographicException, SystemException,
                      "Error occurred during a cryptographic operation.")
ORLIN_EXCEPTION_CLASS(IOException, SystemException, "I/O error occurred.")
// A value outside the range of the target type.
ORLIN_EXCEPTION_CLASS(OverflowException, SystemException,
                      "Arithmetic operation resulted in an overflow.")

#undef ORLIN_EXCEPTION_CLASS

}  // namespace engine
