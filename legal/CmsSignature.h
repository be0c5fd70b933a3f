#pragma once
// Logic floor (legal/): the detached signature of a legal file, made with the employer's or
// the developer's certificate.

#include <QString>

namespace CmsSignature {

// Signs the file with the key of a PKCS#12 certificate (.pfx or .p12) and its password: a
// detached CMS signature with SHA-256, the certificate and its chain inside, written in DER
// beside the file as FILE.p7s. Returns why it could not, a Portuguese sentence; empty when
// the signature was written.
QString signFile(const QString& filePath, const QString& certificatePath, const QString& password);

} // namespace CmsSignature
