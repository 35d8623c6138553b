// The expressions people write into a page watcher
// (tests/data/regex/ordinary.tsv), one a line: where each is used, the
// expression as typed (the toolkit's dialect) and a replacement.
#pragma once

#include <fstream>
#include <string>
#include <vector>

struct CorpusExpression
{
    std::string use; // "select", "replace", "filter" (line by line) or "tag"
    std::string expression;
    std::string replacement;
};

// The lines of the file (UTF-8), without comments; empty when it cannot be read.
inline std::vector<CorpusExpression> ReadRegExCorpus(const std::string& path)
{
    std::vector<CorpusExpression> corpus;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t first = line.find('\t');
        if (first == std::string::npos)
            continue;
        const size_t second = line.find('\t', first + 1);
        CorpusExpression e;
        e.use = line.substr(0, first);
        e.expression = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos)
            e.replacement = line.substr(second + 1);
        corpus.push_back(e);
    }
    return corpus;
}
