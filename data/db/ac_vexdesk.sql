-- Contents of a new production database, for both engines: the schema
-- versions this suite's tables make up.
INSERT INTO Version (VersionID, Description, Update_date) VALUES (12, 'Cycle records, diagnostics, repository, MAC addresses, programmer projects', '2024-01-01 00:00:00.000');
INSERT INTO Version (VersionID, Description, Update_date) VALUES (13, 'Test results table VXTestResults', '2024-01-01 00:00:00.000');
INSERT INTO Version (VersionID, Description, Update_date) VALUES (14, 'Z-Wave calibration table Sigma', '2024-01-01 00:00:00.000');
