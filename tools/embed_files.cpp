// Build step: turns files into a C++ source with one byte array per file
// and a function that returns the table of them.
//
//   embed_files --out F.cpp --include H --type T --function NAME
//               [--brotli] [--dir DIR] [--file KEY=PATH ...]
//
// --dir adds every regular file below DIR under the key "/<relative path>".
// --brotli stores each file as a Brotli stream (quality 11).

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> compress(const std::vector<uint8_t>& data) {
  size_t out_size = BrotliEncoderMaxCompressedSize(data.size());
  if (out_size == 0) out_size = data.size() + 1024;
  std::vector<uint8_t> out(out_size);
  if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                            data.size(), data.data(), &out_size, out.data()) == BROTLI_FALSE) {
    throw std::runtime_error("Brotli compression failed");
  }
  out.resize(out_size);
  return out;
}

std::string escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '"' || c == '\\') o += '\\';
    o += c;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string out;
    std::string include;
    std::string type;
    std::string function;
    bool brotli = false;
    std::vector<std::pair<std::string, fs::path>> files;
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      auto next = [&]() -> std::string {
        if (i + 1 >= argc) throw std::runtime_error("missing value after " + a);
        return argv[++i];
      };
      if (a == "--out") {
        out = next();
      } else if (a == "--include") {
        include = next();
      } else if (a == "--type") {
        type = next();
      } else if (a == "--function") {
        function = next();
      } else if (a == "--brotli") {
        brotli = true;
      } else if (a == "--dir") {
        const fs::path dir = next();
        std::vector<std::pair<std::string, fs::path>> found;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
          if (!e.is_regular_file()) continue;
          found.emplace_back("/" + fs::relative(e.path(), dir).generic_string(), e.path());
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
      } else if (a == "--file") {
        const std::string kv = next();
        const auto eq = kv.find('=');
        if (eq == std::string::npos) throw std::runtime_error("--file takes KEY=PATH");
        files.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
      } else {
        throw std::runtime_error("unknown argument " + a);
      }
    }
    if (out.empty() || type.empty() || function.empty()) {
      throw std::runtime_error("--out, --type and --function are required");
    }
    std::ostringstream src;
    src << "// Generated at build time. Do not edit.\n";
    if (!include.empty()) src << "#include \"" << include << "\"\n";
    src << "#include <cstdint>\n#include <span>\n\nnamespace {\n";
    for (size_t i = 0; i < files.size(); ++i) {
      auto bytes = read_file(files[i].second);
      if (brotli) bytes = compress(bytes);
      src << "alignas(16) const uint8_t kData" << i << "[] = {";
      for (size_t j = 0; j < bytes.size(); ++j) {
        if (j % 24 == 0) src << "\n";
        src << static_cast<unsigned>(bytes[j]) << ",";
      }
      if (bytes.empty()) src << "0";
      src << "\n};\nconstexpr size_t kSize" << i << " = " << bytes.size() << ";\n";
    }
    src << "const " << type << " kFiles[] = {\n";
    for (size_t i = 0; i < files.size(); ++i) {
      src << "  {\"" << escape(files[i].first) << "\", std::span<const uint8_t>(kData" << i
          << ", kSize" << i << ")},\n";
    }
    if (files.empty()) src << "  {}\n";
    src << "};\n}  // namespace\n\n";
    src << "std::span<const " << type << "> " << function << "() {\n  return std::span<const "
        << type << ">(kFiles, " << files.size() << ");\n}\n";
    const std::string text = src.str();
    // Leave an unchanged output alone so nothing downstream rebuilds.
    std::ifstream existing(out, std::ios::binary);
    if (existing) {
      const std::string old{std::istreambuf_iterator<char>(existing),
                            std::istreambuf_iterator<char>()};
      if (old == text) return 0;
    }
    std::ofstream o(out, std::ios::binary);
    o << text;
    if (!o) throw std::runtime_error("cannot write " + out);
  } catch (const std::exception& e) {
    std::cerr << "embed_files: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
