// The glossary of docs/architecture.md (what a player or designer calls a thing, the game's name,
// where it lives) points at files and folders that exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Row {
    int line;
    std::string where;  // the last column
};

// The rows of the table under "## Glossary", header and rule left out.
std::vector<Row> GlossaryRows(std::istream& doc) {
    std::vector<Row> rows;
    std::string line;
    bool inSection = false;
    for (int n = 1; std::getline(doc, line); ++n) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Glossary";
        if (!inSection || line.rfind("| ", 0) != 0 || line.rfind("| ---", 0) == 0) continue;
        const size_t last = line.rfind(" | ");
        if (last == std::string::npos) continue;
        rows.push_back({n, line.substr(last + 3)});
    }
    if (!rows.empty()) rows.erase(rows.begin());  // the header
    return rows;
}

TEST(Glossary, EveryPlaceItNamesExists) {
    const fs::path root(WIREBUILD_SOURCE_DIR);
    std::ifstream doc(root / "docs/architecture.md");
    ASSERT_TRUE(doc) << "docs/architecture.md is missing";
    const std::vector<Row> rows = GlossaryRows(doc);
    ASSERT_FALSE(rows.empty()) << "docs/architecture.md has no glossary table under \"## Glossary\"";
    const std::regex quoted("`([^`]+)`");
    for (const Row& row : rows) {
        SCOPED_TRACE("docs/architecture.md:" + std::to_string(row.line));
        int paths = 0;
        for (std::sregex_iterator it(row.where.begin(), row.where.end(), quoted), end; it != end; ++it) {
            const std::string path = (*it)[1];
            ++paths;
            EXPECT_TRUE(fs::exists(root / path)) << path << " does not exist";
        }
        EXPECT_GT(paths, 0) << "the row says where it lives without a path: " << row.where;
    }
}

}  // namespace
