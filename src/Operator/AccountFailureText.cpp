#include "AccountFailureText.h"

#include "Core/Json.h"
#include "Service/APIError.h"
#include "Service/HttpTransfer.h"

QString accountFailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.errorDescription();
    } catch (const TransportError& error) {
        return APIError::network(error.transport()).errorDescription();
    } catch (const DecodingError& error) {
        return APIError::decoding(QString::fromUtf8(error.what())).errorDescription();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}
