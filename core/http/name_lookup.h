// This machine's resolver, in one place, so that a test can stand in for it.
#pragma once

#include <boost/asio/ip/address.hpp>

#include <functional>
#include <string>
#include <vector>

namespace brevane::http {

// Every address the name `host` stands for now, from this machine's resolver; empty when
// it does not resolve.
std::vector<boost::asio::ip::address> lookUpName(const std::string& host);

// For tests only: answers every later look-up in place of the resolver, so that made-up
// names never become queries leaving the machine and the look-ups asked can be counted.
// An empty function gives the resolver back.
using NameLookup = std::function<std::vector<boost::asio::ip::address>(const std::string& host)>;
void setNameLookupForTests(NameLookup lookup);

} // namespace brevane::http
