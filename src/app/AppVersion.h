#pragma once
// The version the app was built as (the project's version), for the device services and the analytics.
namespace d2g {

const char* AppVersion();

}  // namespace d2g
