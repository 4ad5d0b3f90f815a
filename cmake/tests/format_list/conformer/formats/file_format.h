class FileFormat {
  bool canRead = false;
  std::set<std::string> extensions = {};
};
