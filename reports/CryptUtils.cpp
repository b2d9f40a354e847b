/*
 * Computes a file's SHA-1 and gives it as upper-case hexadecimal text.
 */
#include "reports/CryptUtils.h"

#include <QCryptographicHash>
#include <QFile>
#include <stdexcept>

QString TCryptUtils::getSHA1FromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("No se puede abrir el fichero %1: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // addData reads the open file to its end and reports a read failure as false.
    if (!hash.addData(&file))
        throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    // The 20-byte digest becomes 40 hexadecimal characters.
    return QString::fromLatin1(hash.result().toHex().toUpper());
}
