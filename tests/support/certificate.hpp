// A self-signed certificate and its key, made as files for one test or benchmark and removed
// afterwards. The openssl program makes them.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct Certificate {
    std::string folder = (std::filesystem::temp_directory_path() / "kerfuffle-XXXXXX").string();
    std::string file;  ///< the certificate, PEM, which a client trusts
    std::string key;   ///< its private key, PEM
    bool made = false;

    /// `subject` is what the certificate is for, as a subjectAltName: "IP:127.0.0.1". `key` is
    /// openssl's choice of key: "rsa:4096" makes the costliest that a host is likely to use.
    explicit Certificate(const std::string& subject = "IP:127.0.0.1",
                         const std::string& key_kind = "ec -pkeyopt ec_paramgen_curve:P-256") {
        if (!mkdtemp(folder.data())) return;
        file = folder + "/certificate.pem";
        key = folder + "/key.pem";
        const std::string command = "openssl req -x509 -newkey " + key_kind +
                                    " -noenc -subj /CN=test -addext subjectAltName=" + subject +
                                    " -out '" + file + "' -keyout '" + key + "' 2>/dev/null";
        made = std::system(command.c_str()) == 0;
    }
    Certificate(const Certificate&) = delete;
    ~Certificate() { std::filesystem::remove_all(folder); }
};
