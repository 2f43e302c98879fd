#pragma once

// Makes the program's own crypto provider qpdf's default, once; called before any qpdf document
// is read or written. It hashes with Qt (MD5 for every written file's /ID, SHA-2) and takes its
// random data from the system's generator, so writing a PDF never loads GnuTLS; RC4 and AES,
// which only encrypted files need, are handed on to qpdf's own GnuTLS provider
// (GnutlsLibrary.cpp opens the library then).
void UseProgramCryptoInQpdf();
