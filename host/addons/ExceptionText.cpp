/*
 * Rethrows the captured exception so that catch order sorts it into one user message.
 */
#include "host/addons/ExceptionText.h"

#include <new>

#include "platform/rtl/Exceptions.h"

std::string ExceptionText(const std::exception_ptr& raised) {
  try {
    std::rethrow_exception(raised);
  } catch (const Exception& error) {
    return ToUtf8(error.Message());
  } catch (const std::bad_alloc&) {
    return "メモリが足りません";
  } catch (const std::exception& error) {
    return error.what();
  } catch (bool) {
    return "値の型が違います";
  } catch (...) {
    return "不明なエラー";
  }
}
