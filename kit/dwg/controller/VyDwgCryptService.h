#pragma once
// What the DWG security code asks of the drawing-encryption service. The database core registers
// the abstract class "VyDbCrypt"; the encryption module puts the record of its implementation
// under that key of the class dictionary, and that implementation derives from this interface.
#include <cstdint>
#include <vector>

#include "kit/database/services/VyDbDatabaseIo.h"
#include "kit/database/services/VyDbFilerController.h"

class VyDbCryptService : public VyDbCrypt {
public:
  // Prepares the key from the parameters (provider, algorithm, key length, password); false when
  // the provider cannot be used.
  virtual bool initialize(const VyDbSecurityParams& params) = 0;
  // In place; false when the service cannot do it.
  virtual bool encrypt(std::vector<uint8_t>& data) = 0;
  virtual bool decrypt(std::vector<uint8_t>& data) = 0;
  // Signing and verifying the data handed over with addData.
  virtual void addData(const std::vector<uint8_t>& data) = 0;
  virtual bool canSign() const = 0;
  virtual bool sign(std::vector<uint8_t>& signature) = 0;
  virtual bool verify(const std::vector<uint8_t>& signature, int32_t& result, int32_t& details) = 0;
};
