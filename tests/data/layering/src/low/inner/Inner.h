#pragma once
// A library inside another library's folder.
