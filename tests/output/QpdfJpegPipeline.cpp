// Runs one of qpdf's JPEG pipelines in a process of its own, for the test of the programs' own
// definitions of the libjpeg functions qpdf calls (the library they open is found when the
// process starts, by LD_LIBRARY_PATH):
//   qpdf_jpeg_pipeline decode FILE   the pixels of the JPEG file FILE
//   qpdf_jpeg_pipeline encode        a picture of 8 x 8 red pixels as JPEG
// Prints the number of bytes the pipeline gave and the first two in hex, or "error: " and
// qpdf's message; the exit status is 0 or 1.
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_DCT.hh>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        Pl_Buffer out("out");
        if (mode == "decode" && argc == 3) {
            std::ifstream file(argv[2], std::ios::binary);
            const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                                   std::istreambuf_iterator<char>()};
            Pl_DCT dct("decode", &out);
            dct.write(bytes.data(), bytes.size());
            dct.finish();
        } else if (mode == "encode") {
            std::vector<unsigned char> pixels;
            for (int i = 0; i < 8 * 8; ++i) pixels.insert(pixels.end(), {255, 0, 0});
            Pl_DCT dct("encode", &out, 8, 8, 3, JCS_RGB);
            dct.write(pixels.data(), pixels.size());
            dct.finish();
        } else {
            std::fprintf(stderr, "usage: qpdf_jpeg_pipeline decode FILE | encode\n");
            return 2;
        }
        const auto buffer = out.getBufferSharedPointer();
        const unsigned char* b = buffer->getBuffer();
        const std::size_t n = buffer->getSize();
        std::printf("%zu %02x%02x\n", n, n > 0 ? b[0] : 0, n > 1 ? b[1] : 0);
        return 0;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
}
